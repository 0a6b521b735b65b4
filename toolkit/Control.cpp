#include "toolkit/Control.h"

#include "runtime/Gbk.h"

bool Control::Visible() const { return hWnd_ && IsWindowVisible(hWnd_); }

void Control::SetVisible(bool visible) {
    if (hWnd_) {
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
    owner_ = site.owner;
}

HWND Control::CreateNative(const wchar_t* className, const ControlRow& row, const CreationSite& site, DWORD style,
                           DWORD exStyle, void* createParam) {
    TakeRow(row, site);
    hWnd_ = CreateWindowExW(exStyle | row.exStyle, className, GbkToWide(row.text).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, site.origin.x + row.place.left,
                            site.origin.y + row.place.top, row.place.width, row.place.height, site.parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(site.id)), GetModuleHandleW(nullptr),
                            createParam);
    if (hWnd_) {
        SendMessageW(hWnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
    return hWnd_;
}
