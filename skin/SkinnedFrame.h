#pragma once
// One skinned window's state: its elements, how it was attached, its look of the moment, its drawing
// surfaces and its DPI. The window owns it: attaching makes it and hands it to the window's subclass as
// the subclass's reference data, and the window's destruction deletes it.

#include "runtime/DisplayScale.h"
#include "skin/MemorySurface.h"
#include "skin/Records.h"
#include "skin/ClickHandler.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <map>
#include <vector>

struct SkinnedFrame;

// The skin's handling of one message of a window whose frame is alive.
using FrameDispatch = LRESULT (*)(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

struct SkinnedFrame {
    explicit SkinnedFrame(HWND window) : hWnd(window) { record.hWnd = window; }
    SkinnedFrame(const SkinnedFrame&) = delete;
    SkinnedFrame& operator=(const SkinnedFrame&) = delete;

    HWND hWnd;
    SkinnedWindow record;
    // Where the window's messages go while the frame lives.
    FrameDispatch dispatch = nullptr;

    // How the window was attached; the heights and the smallest size are 96-DPI figures.
    int32_t bannerHeight = 0;
    int32_t statusHeight = 0;
    bool sizeBox = false;
    bool maximizeBox = false;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    ClickHandler helpClick = nullptr;
    ClickHandler mainMenuClick = nullptr;

    // The window's state as the frame shows it.
    bool maximized = false;
    // Set before a minimise is carried out, so the WM_SIZE it causes does not compose a tiny frame.
    bool minimized = false;
    // A WM_MOUSELEAVE has been asked for.
    bool tracking = false;
    HWND shownPage = nullptr;
    // A page's controls keep their place in the panel the page was added to; in a larger panel they
    // move together to its middle (Pages.cpp).
    struct PageContent {
        int32_t width = 0;  // the panel the page was added to, in 96-DPI figures
        int32_t height = 0;
        POINT shift{};  // how far its controls are moved now, in pixels
    };
    std::map<HWND, PageContent> pageContents;
    HWND toolTip = nullptr;
    // The caption buttons that have a tool in the tooltip, by element index, with the tool's rectangle.
    std::map<int32_t, RECT> toolRects;
    int32_t dpi = kDesignDpi;

    // A press on the drag zone that moves the window once the mouse moves far enough (Mouse.cpp).
    bool movePending = false;
    POINT movePress{};  // window coordinates

    // The composed frame and the background alone under it, and the size they were composed at.
    MemorySurface cache;
    MemorySurface back;
    int32_t composedWidth = 0;
    int32_t composedHeight = 0;
};

// The frame of a skinned window, null for any other window.
SkinnedFrame* FrameOf(HWND hWnd);

// The window's record when it is skinned, else null (per-window operations then leave it alone).
inline SkinnedWindow* SkinnedRecord(HWND hWnd) {
    SkinnedFrame* frame = FrameOf(hWnd);
    return frame ? &frame->record : nullptr;
}

// Every skinned window's frame, in the order the windows were attached.
const std::vector<SkinnedFrame*>& SkinnedFrames();

// Makes the window's frame and subclasses the window with it, its messages handed to dispatch; the
// frame has every figure at its zero and no element. Null when the window could not be subclassed.
// The frame goes with the window: at WM_DESTROY the window stops being skinned and the frame is
// deleted, so the procedures below see WM_DESTROY on a window that is no longer skinned.
SkinnedFrame* SubclassWithFrame(HWND hWnd, FrameDispatch dispatch);

// Passes a message on down the window's subclass chain.
inline LRESULT CallPreviousProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(hWnd, uMsg, wParam, lParam);
}
