#include "toolkit/EditBox.h"

#include "runtime/NativeTextWin32.h"

ByteText EditBox::Text() const { return GetNativeText(hWnd_); }

void EditBox::SetText(const ByteText& text) { SetNativeText(hWnd_, text); }

std::wstring EditBox::WideText() const {
    if (!hWnd_) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hWnd_)) + 1, L'\0');
    const int copied = GetWindowTextW(hWnd_, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void EditBox::SetWideText(const std::wstring& text) {
    if (hWnd_) SetWindowTextW(hWnd_, text.c_str());
}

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
