#pragma once
// Whether the mouse is over a control, followed through WM_MOUSEMOVE and one requested WM_MOUSELEAVE.

#include <windows.h>

class HoverTracker {
public:
    bool Hovering() const { return hover_; }
    void Reset() { hover_ = false; }

    // Follows WM_MOUSEMOVE and WM_MOUSELEAVE of hWnd, repainting it when the look changes; true when
    // the message was one of those two.
    bool Follow(HWND hWnd, UINT message) {
        if (message == WM_MOUSEMOVE) {
            if (!hover_) {
                hover_ = true;
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hWnd, 0};
                TrackMouseEvent(&track);
                InvalidateRect(hWnd, nullptr, FALSE);
            }
            return true;
        }
        if (message == WM_MOUSELEAVE) {
            hover_ = false;
            InvalidateRect(hWnd, nullptr, FALSE);
            return true;
        }
        return false;
    }

private:
    bool hover_ = false;
};
