#pragma once
// A drop-down list of colours with a last entry that asks for any colour through the system's colour
// dialog. It shows black at start. onColorChanged runs after the user has picked a colour, not when
// the program sets one; cancelling the colour dialog keeps the previous colour.

#include "toolkit/Control.h"

#include <functional>

class ColorPicker : public Control {
public:
    ControlKind Kind() const override { return ControlKind::ColorPicker; }
    // COLORREF, 0x00BBGGRR.
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF colour);

    std::function<void()> onColorChanged;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void OnCommand(WORD code) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnMeasureItem(MEASUREITEMSTRUCT& item) override;
    void ApplyDpi(int dpi) override;

private:
    void Show(COLORREF colour);
    void Pick(COLORREF colour);
    void AskCustomColor();

    COLORREF color_ = 0x000000;
    bool pendingCustom_ = false;
    int fieldHeight_ = 0;
};
