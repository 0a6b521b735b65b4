#include "toolkit/GroupBox.h"

#include "runtime/NativeTextWin32.h"
#include "toolkit/Window.h"

std::wstring GroupBox::Caption() const { return GetNativeText(hWnd_); }

void GroupBox::SetCaption(const std::wstring& caption) { SetNativeText(hWnd_, caption); }

void GroupBox::Create(const ControlRow& row, const CreationSite& site) {
    if (CreateNative(L"BUTTON", row, site, BS_GROUPBOX, 0)) {
        SubclassToTarget(hWnd_, this);
    }
}

HBRUSH GroupBox::OnControlColor(HDC dc) {
    SetBkColor(dc, Owner()->BackgroundColor());
    return Owner()->BackgroundBrush();
}

// The system's group box paints only its frame and caption. Its window lies over the page, which
// clips its children out of its own painting, so the inside is filled here with the page colour.
bool GroupBox::HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != WM_ERASEBKGND) {
        return false;
    }
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, Owner()->BackgroundBrush());
    result = 1;
    return true;
}
