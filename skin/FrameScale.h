#pragma once
// The DPI a skinned window's frame is laid out for, and the frame's 96-DPI figures in pixels at it.

#include "runtime/DisplayScale.h"
#include "skin/SkinnedFrame.h"

#include <cstdint>

// Set by Attach and on WM_DPICHANGED; a window without it is laid out at 96 DPI.
inline int32_t FrameDpi(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    return frame ? frame->dpi : kDesignDpi;
}

// px(figure): a 96-DPI figure in pixels at the window's DPI.
class FrameScale {
public:
    explicit FrameScale(HWND hWnd) : dpi_(FrameDpi(hWnd)) {}
    explicit FrameScale(int32_t dpi) : dpi_(dpi) {}
    int32_t operator()(int32_t figure) const { return ScaleFigure(figure, dpi_); }
    int32_t Dpi() const { return dpi_; }

private:
    int32_t dpi_;
};
