/*
 * Shared control behaviour: TakeRow records the row's 96-DPI place with the site's group-box
 * offset and owner, ScaledPlacement turns those into pixels for a DPI, and MoveTo and ApplyDpi
 * move the native window there and call OnMoved. The accessors read false and ignore writes while
 * there is no window.
 */
#include "toolkit/Control.h"

#include "runtime/DisplayScale.h"
#include "toolkit/Fonts.h"
#include "toolkit/Window.h"

bool Control::Visible() const { return hWnd_ && IsWindowVisible(hWnd_); }

void Control::SetVisible(bool visible) {
    if (hWnd_) {
        // SW_SHOWNA shows the control without activating it.
        ShowWindow(hWnd_, visible ? SW_SHOWNA : SW_HIDE);
    }
}

bool Control::Enabled() const { return hWnd_ && IsWindowEnabled(hWnd_); }

void Control::SetEnabled(bool enabled) {
    if (hWnd_) {
        EnableWindow(hWnd_, enabled);
    }
}

void Control::TakeRow(const ControlRow& row, const CreationSite& site) {
    name_ = row.name;
    place_ = row.place;
    origin_ = site.origin;
    owner_ = site.owner;
}

Place Control::ScaledPlacement(int dpi) const {
    // Offset and place are scaled one by one and added, so a control in a group box lands at the
    // box's scaled offset plus its own scaled place.
    return {ScaleFigure(origin_.x, dpi) + ScaleFigure(place_.left, dpi),
            ScaleFigure(origin_.y, dpi) + ScaleFigure(place_.top, dpi), ScaleFigure(place_.width, dpi),
            ScaleFigure(place_.height, dpi)};
}

void Control::MoveTo(const Place& place) {
    place_ = place;
    // The new place is kept even without a window or owner, so a later ApplyDpi uses it.
    if (!hWnd_ || !owner_) return;
    const Place scaled = ScaledPlacement(owner_->Dpi());
    MoveWindow(hWnd_, scaled.left, scaled.top, scaled.width, scaled.height, TRUE);
    OnMoved();
}

void Control::ApplyDpi(int dpi) {
    if (!hWnd_) {
        return;
    }
    const Place place = ScaledPlacement(dpi);
    MoveWindow(hWnd_, place.left, place.top, place.width, place.height, TRUE);
    OnMoved();
    SendMessageW(hWnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontFor(dpi)), TRUE);
}

HWND Control::CreateNative(const wchar_t* className, const ControlRow& row, const CreationSite& site, DWORD style,
                           DWORD exStyle, void* createParam) {
    TakeRow(row, site);
    const Place place = ScaledPlacement(site.dpi);
    // The row's extended style is added to the kind's, and the site's id becomes the child-window
    // id.
    hWnd_ = CreateWindowExW(exStyle | row.exStyle, className, row.text.c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, place.left, place.top, place.width,
                            place.height, site.parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(site.id)),
                            GetModuleHandleW(nullptr), createParam);
    if (hWnd_) {
        SendMessageW(hWnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontFor(site.dpi)), FALSE);
    }
    return hWnd_;
}
