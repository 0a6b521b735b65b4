#pragma once
// The paint messages of a control that draws itself whole: the background is never erased (the
// drawing covers it, so erasing would only flicker), and WM_PAINT and WM_PRINTCLIENT both draw.

#include "runtime/ScopedWin32.h"

#include <windows.h>

// True when the message was a paint message, answered in result through paint(HDC).
template <typename PaintFunction>
bool HandleSelfPaint(HWND hWnd, UINT message, WPARAM wParam, LRESULT& result, PaintFunction paint) {
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT: {
        PaintDC dc(hWnd);
        paint(dc.Get());
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    default:
        return false;
    }
}
