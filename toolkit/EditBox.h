#pragma once
// A text box. Its text is GBK on our side and UTF-16 in the native control; WideText and SetWideText
// pass it as it is, for texts that GBK cannot hold (a UTF-8 file's text, a typed emoji).

#include "toolkit/Control.h"

#include <functional>
#include <string>

class EditBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::EditBox; }
    ByteText Text() const;
    void SetText(const ByteText& text);
    std::wstring WideText() const;
    void SetWideText(const std::wstring& text);

    // The text changed, typed or set (EN_CHANGE; a multiline box does not report a text set).
    std::function<void()> onChange;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void OnCommand(WORD code) override;
};
