/*
 * Wraps a native static control whose caption is its window text, whose alignment and wrapping
 * come from the creation row, and whose colours are handed out by OnControlColor when the parent
 * asks.
 */
#include "toolkit/Label.h"

#include "runtime/NativeTextWin32.h"
#include "toolkit/Window.h"

std::wstring Label::Caption() const { return GetNativeText(hWnd_); }

void Label::SetCaption(const std::wstring& caption) { SetNativeText(hWnd_, caption); }

void Label::SetTextColor(COLORREF colour) {
    textColor_ = colour;
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, TRUE);
    }
}

void Label::Create(const ControlRow& row, const CreationSite& site) {
    textColor_ = row.textColor;
    // SS_NOPREFIX shows an ampersand in the caption as itself rather than as an access-key
    // underline.
    DWORD style = SS_NOPREFIX;
    switch (row.align) {
    case Align::Left:
        style |= SS_LEFT;
        break;
    case Align::Center:
        style |= SS_CENTER;
        break;
    case Align::Right:
        style |= SS_RIGHT;
        break;
    }
    if (!row.wordWrap) {
        // One line, centred vertically in the label's height.
        style |= SS_CENTERIMAGE;
    }
    CreateNative(L"STATIC", row, site, style, 0);
}

HBRUSH Label::OnControlColor(HDC dc) {
    ::SetTextColor(dc, textColor_);
    SetBkColor(dc, Owner()->BackgroundColor());
    return Owner()->BackgroundBrush();
}
