/*
 * Draws a clickable link itself in a registered window class with a hand cursor. Every message
 * goes to HandleMessage, which passes painting to Paint, lets HoverTracker follow the mouse, and
 * opens the link on a press and release inside it, or on Enter or Space. Open hands the target to
 * the shell seam and marks the link visited. The colour depends on hover first, then visited, then
 * normal.
 */
#include "toolkit/Hyperlink.h"

#include "runtime/ScopedWin32.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Fonts.h"
#include "toolkit/SelfPaint.h"
#include "toolkit/Window.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kClass[] = L"TarnelHyperlink";

}  // namespace

void Hyperlink::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

// Hover wins over visited, so a visited link still shows kHoverColor while the mouse is over it.
COLORREF Hyperlink::CurrentColor() const {
    if (hover_.Hovering()) {
        return kHoverColor;
    }
    return visited_ ? kVisitedColor : kNormalColor;
}

void Hyperlink::Create(const ControlRow& row, const CreationSite& site) {
    caption_ = row.text;
    target_ = row.target;
    // The row's own back colour is used when it has one, else the owner's background colour.
    background_ = row.backColor.value_or(site.owner->BackgroundColor());
    // Creating the window again starts it unvisited and not hovered.
    visited_ = false;
    hover_.Reset();
    CreateNative(RegisterTargetClass(kClass, LoadCursorW(nullptr, IDC_HAND), nullptr), row, site, WS_TABSTOP, 0,
                 static_cast<MessageTarget*>(this));
}

// Follow requests WM_MOUSELEAVE only when hover is false, so a hover flag left set from an old
// window would stop a new one from tracking the mouse.
void Hyperlink::Release() { hover_.Reset(); }

void Hyperlink::Open() {
    CurrentDialogSeam().shellOpen(target_);
    visited_ = true;
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

bool Hyperlink::HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Painting is checked before hover and the mouse buttons.
    if (HandleSelfPaint(hWnd, message, wParam, result, [this](HDC dc) { Paint(dc); })) {
        return true;
    }
    if (hover_.Follow(hWnd, message)) {
        result = 0;
        return true;
    }
    switch (message) {
    case WM_LBUTTONDOWN:
        SetFocus(hWnd);
        // The capture makes the button-up come here even when it happens outside the link.
        SetCapture(hWnd);
        result = 0;
        return true;
    case WM_LBUTTONUP: {
        // A click is a press and a release on the link; releasing elsewhere cancels it.
        const bool captured = GetCapture() == hWnd;
        ReleaseCapture();
        RECT client;
        GetClientRect(hWnd, &client);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (captured && PtInRect(&client, at)) {
            Open();
        }
        result = 0;
        return true;
    }
    case WM_GETDLGCODE: {
        // Enter opens the link instead of going to the window as IDOK.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Only an Enter keydown is claimed. Tab and other keys still reach the dialog's own
        // navigation.
        result = (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ? DLGC_WANTMESSAGE : 0;
        return true;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Open();
            result = 0;
            return true;
        }
        return false;
    // The repaint draws or removes the focus rectangle. Returning false lets the default handling
    // go on as well.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hWnd, nullptr, FALSE);
        return false;
    default:
        return false;
    }
}

void Hyperlink::Paint(HDC dc) {
    RECT client;
    GetClientRect(hWnd_, &client);
    OwnedBrush background(CreateSolidBrush(background_));
    FillRect(dc, &client, background.Get());
    // The font follows the owner's DPI, the same one GuiFontFor caches.
    SelectedObject selectFont(dc, GuiFontFor(Owner()->Dpi()));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CurrentColor());
    std::wstring caption = caption_;
    RECT text = client;
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The focus rectangle surrounds the whole client area, not just the text.
    if (GetFocus() == hWnd_) {
        DrawFocusRect(dc, &client);
    }
}
