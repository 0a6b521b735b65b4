#pragma once
// A skinned window's frame cache and back buffer as its properties hold them, and its current size.

#include "skin/Properties.h"

#include <cstdint>

struct WindowSize {
    int32_t width;
    int32_t height;
};

// The window rectangle's width and height; with no non-client area these are the frame's.
inline WindowSize MeasureWindow(HWND hWnd) {
    RECT rect{};
    GetWindowRect(hWnd, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline int32_t WindowInt(HWND hWnd, const wchar_t* name) { return static_cast<int32_t>(GetWindowValue(hWnd, name)); }

inline HDC CacheDCOf(HWND hWnd) { return reinterpret_cast<HDC>(GetWindowValue(hWnd, prop::CacheDC)); }
inline HDC BackDCOf(HWND hWnd) { return reinterpret_cast<HDC>(GetWindowValue(hWnd, prop::BackDC)); }

// Copies a rectangle between two DCs at the same coordinates.
inline void CopyRect(HDC to, HDC from, int32_t x, int32_t y, int32_t width, int32_t height) {
    BitBlt(to, x, y, width, height, from, x, y, SRCCOPY);
}
