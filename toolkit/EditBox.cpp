#include "toolkit/EditBox.h"

#include "runtime/NativeTextWin32.h"

std::wstring EditBox::Text() const { return GetNativeText(hWnd_); }

void EditBox::SetText(const std::wstring& text) { SetNativeText(hWnd_, text); }

void EditBox::OnCommand(WORD code) {
    if (code == EN_CHANGE && onChange) onChange();
}

void EditBox::Create(const ControlRow& row, const CreationSite& site) {
    DWORD style = WS_TABSTOP | ES_AUTOHSCROLL;
    if (row.multiline) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL;
    }
    if (CreateNative(L"EDIT", row, site, style, WS_EX_CLIENTEDGE)) {
        // Whole files pass through an edit box: lift the typing limit of 32767 characters.
        SendMessageW(hWnd_, EM_SETLIMITTEXT, 0, 0);
    }
}
