/*
 * Declares the check box control: caption and checked state are accessors over the native button,
 * onClick runs on each click notification, and creation and notifications override Control's.
 */
#pragma once
// A check box with its caption on the window's background.

#include "toolkit/Control.h"

#include <functional>

class CheckBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::CheckBox; }
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);
    bool Checked() const;
    void SetChecked(bool checked);

    std::function<void()> onClick;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void OnCommand(WORD code) override;
    HBRUSH OnControlColor(HDC dc) override;
};
