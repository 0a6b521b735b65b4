#pragma once
// A text with no background of its own: whatever its window paints beneath shows through. It has its
// own font (face and pixel height), colour, alignment and word wrap, and reports presses of the left
// mouse button.

#include "runtime/ScopedWin32.h"
#include "toolkit/Control.h"
#include "toolkit/MessageTarget.h"

#include <functional>

class TransparentLabel : public Control, private MessageTarget {
public:
    ControlKind Kind() const override { return ControlKind::TransparentLabel; }
    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    COLORREF TextColor() const { return textColor_; }
    void SetTextColor(COLORREF colour);

    std::function<void()> onLeftButtonDown;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void Release() override;
    void ApplyDpi(int dpi) override;

private:
    bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Paint(HDC dc);
    // The row's font, or the window's GUI font when the row names none.
    HFONT CurrentFont() const;

    std::wstring caption_;
    COLORREF textColor_ = 0;
    UINT format_ = 0;
    FontSpec fontSpec_;
    OwnedFont font_;
};
