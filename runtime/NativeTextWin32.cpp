#include "runtime/NativeTextWin32.h"

#include "runtime/Gbk.h"

#include <string>

ByteText GetNativeText(HWND hWnd) {
    if (!hWnd) {
        return {};
    }
    const int length = GetWindowTextLengthW(hWnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hWnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return WideToGbk(text);
}

void SetNativeText(HWND hWnd, const ByteText& text) {
    if (hWnd) {
        SetWindowTextW(hWnd, GbkToWide(text).c_str());
    }
}
