/*
 * Wraps a native auto check box: state and caption are read and written through its window, clicks
 * reach onClick, and its background takes the owner window's colour.
 */
#include "toolkit/CheckBox.h"

#include "runtime/NativeTextWin32.h"
#include "toolkit/Window.h"

std::wstring CheckBox::Caption() const { return GetNativeText(hWnd_); }

void CheckBox::SetCaption(const std::wstring& caption) { SetNativeText(hWnd_, caption); }

// False with no window, and for any state but checked.
bool CheckBox::Checked() const { return hWnd_ && SendMessageW(hWnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool checked) {
    if (hWnd_) {
        SendMessageW(hWnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void CheckBox::Create(const ControlRow& row, const CreationSite& site) {
    CreateNative(L"BUTTON", row, site, WS_TABSTOP | BS_AUTOCHECKBOX, 0);
}

void CheckBox::OnCommand(WORD code) {
    if (code == BN_CLICKED && onClick) {
        onClick();
    }
}

HBRUSH CheckBox::OnControlColor(HDC dc) {
    SetBkColor(dc, Owner()->BackgroundColor());
    return Owner()->BackgroundBrush();
}
