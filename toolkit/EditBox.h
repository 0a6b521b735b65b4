#pragma once
// A text box.

#include "toolkit/Control.h"

#include <functional>
#include <string>

class EditBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::EditBox; }
    std::wstring Text() const;
    void SetText(const std::wstring& text);

    // The text changed, typed or set (EN_CHANGE; a multiline box does not report a text set).
    std::function<void()> onChange;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void OnCommand(WORD code) override;
};
