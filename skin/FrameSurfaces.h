#pragma once
// A skinned window's frame cache and back buffer, and its current size.

#include "skin/SkinnedFrame.h"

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

// Null until the window's first compose, and for a window that is not skinned.
inline HDC CacheDCOf(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    return frame ? frame->cache.DC() : nullptr;
}
inline HDC BackDCOf(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    return frame ? frame->back.DC() : nullptr;
}

// The layout of every DIB the engine makes to hold or read pixels: 32 bits a pixel, rows top first.
inline BITMAPINFO TopDownDibInfo(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Copies a rectangle between two DCs at the same coordinates.
inline void CopyRect(HDC to, HDC from, int32_t x, int32_t y, int32_t width, int32_t height) {
    BitBlt(to, x, y, width, height, from, x, y, SRCCOPY);
}
