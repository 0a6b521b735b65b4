/*
 * Reads and sets a window's text through the wide Win32 calls; a null window gives empty text or
 * is left alone.
 */
#include "runtime/NativeTextWin32.h"

std::wstring GetNativeText(HWND hWnd) {
    if (!hWnd) {
        return {};
    }
    const int length = GetWindowTextLengthW(hWnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hWnd, text.data(), length + 1);
    // The text may come out shorter than the length first reported, and a failed copy returns 0,
    // so only what was copied is kept.
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

void SetNativeText(HWND hWnd, const std::wstring& text) {
    if (hWnd) {
        SetWindowTextW(hWnd, text.c_str());
    }
}
