#pragma once
// A text box. Its text is GBK on our side and UTF-16 in the native control; WideText and SetWideText
// pass it as it is, for texts that GBK cannot hold (a UTF-8 file's text, a typed emoji).

#include "toolkit/Control.h"

#include <string>

class EditBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::EditBox; }
    ByteText Text() const;
    void SetText(const ByteText& text);
    std::wstring WideText() const;
    void SetWideText(const std::wstring& text);

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
};
