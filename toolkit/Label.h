#pragma once
// A static text in its text colour on the window's background colour.

#include "toolkit/Control.h"

class Label : public Control {
public:
    ControlKind Kind() const override { return ControlKind::Label; }
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);
    COLORREF TextColor() const { return textColor_; }
    void SetTextColor(COLORREF colour);

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    HBRUSH OnControlColor(HDC dc) override;

private:
    COLORREF textColor_ = 0;
};
