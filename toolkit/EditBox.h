#pragma once
// A text box. Its text is GBK on our side and UTF-16 in the native control.

#include "toolkit/Control.h"

class EditBox : public Control {
public:
    ControlKind Kind() const override { return ControlKind::EditBox; }
    ByteText Text() const;
    void SetText(const ByteText& text);

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
};
