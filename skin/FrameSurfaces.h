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
