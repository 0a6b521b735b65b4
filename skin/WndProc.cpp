// What the skin does with a skinned window's messages: the whole window is client area, hit tests get
// the skin's own sizing zones, the minimised and maximised state is kept, the window is painted from
// the frame cache, mouse and keys go to the elements, and everything else passes on down the window's
// subclass chain.
#include "skin/WndProc.h"

#include "skin/Accessible.h"
#include "skin/Commands.h"
#include "skin/Compose.h"
#include "skin/FrameDpi.h"
#include "skin/FrameLayout.h"
#include "skin/FrameScale.h"
#include "skin/Keyboard.h"
#include "skin/Mouse.h"
#include "skin/Pages.h"
#include "skin/SkinResources.h"
#include "skin/ToolTips.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kCornerReach = 10;
constexpr int32_t kEdgeReach = 3;

// The sizing zone of a screen point in the window rectangle, HTNOWHERE when it is in none. The
// corners reach further than the edges and win over them.
LRESULT SizingZone(int32_t x, int32_t y, const RECT& r, const FrameScale& px) {
    const int32_t corner = px(kCornerReach);
    const int32_t edge = px(kEdgeReach);
    if (x <= r.left + corner && y <= r.top + corner) return HTTOPLEFT;
    if (x >= r.right - corner && y <= r.top + corner) return HTTOPRIGHT;
    if (x <= r.left + corner && y >= r.bottom - corner) return HTBOTTOMLEFT;
    if (x >= r.right - corner && y >= r.bottom - corner) return HTBOTTOMRIGHT;
    if (x <= r.left + edge) return HTLEFT;
    if (x >= r.right - edge) return HTRIGHT;
    if (y <= r.top + edge) return HTTOP;
    if (y >= r.bottom - edge) return HTBOTTOM;
    return HTNOWHERE;
}

LRESULT OnNcHitTest(const SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!frame.sizeBox) return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    RECT window{};
    GetWindowRect(hWnd, &window);
    // Signed: monitors left of or above the primary one give negative screen coordinates.
    const LRESULT zone = SizingZone(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), window, FrameScale(hWnd));
    if (zone != HTNOWHERE) return zone;
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

// Maximised, the window covers the work area of the monitor it is on. The platform takes
// ptMaxPosition relative to that monitor's origin.
LRESULT OnGetMinMaxInfo(const SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;

    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const FrameScale px(hWnd);
    info->ptMinTrackSize.x = px(frame.minWidth);
    info->ptMinTrackSize.y = px(frame.minHeight);
    info->ptMaxSize.x = work.right - work.left;
    info->ptMaxSize.y = work.bottom - work.top;
    info->ptMaxPosition.x = work.left - monitor.rcMonitor.left;
    info->ptMaxPosition.y = work.top - monitor.rcMonitor.top;
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

// The state changes before the previous procedure carries the command out, so the WM_GETMINMAXINFO
// and WM_SIZE that the command causes already see it.
LRESULT OnSysCommand(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The four low bits of a system command are used by the platform itself.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        frame.minimized = true;
        break;
    case SC_RESTORE:
        frame.minimized = false;
        UpdateMaximizeButtons(hWnd, Given(false));
        break;
    case SC_MAXIMIZE:
        UpdateMaximizeButtons(hWnd, Given(true));
        break;
    case SC_MOVE:
    case SC_SIZE:
        EndScreenWideClip();
        break;
    case SC_KEYMENU:
        if (OnMenuKey(hWnd, lParam)) return 0;
        break;
    default:
        break;
    }
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

LRESULT OnSize(const SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The frame's flag, not the size type of the message: it is set before the minimise is carried out.
    if (!frame.minimized) {
        ComposeFrame(hWnd, false);
        SyncToolTips(hWnd);
        // Without erasing: WM_PAINT copies the whole frame from the cache, so nothing flickers.
        InvalidateRect(hWnd, nullptr, FALSE);
        PlacePageWindow(hWnd);
    }
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

}  // namespace

// Wine, with a window manager, takes a window that covers the whole screen and has no caption for a
// full-screen one (a maximised skinned window is one where the work area is the whole screen): a press
// on it grabs the pointer for an input-only window over the whole screen, and the grab outlives the
// maximised state. A move or size that Wine hands to the window manager lets go of that grab, yet Wine
// goes on taking it for in force and never grabs again, while the input-only window stays over
// everything and swallows every click. Asking for no clip alone does not end it there, since Wine takes
// a request for the clip already in force for no change; a clip one pixel narrower, on a side the cursor
// is not on, goes first. Where the cursor is free both calls change nothing.
void EndScreenWideClip() {
    const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    RECT clip{};
    if (!GetClipCursor(&clip) || !EqualRect(&clip, &screen)) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT narrower = screen;
    if (cursor.x > screen.left) {
        ++narrower.left;
    } else {
        --narrower.right;
    }
    ClipCursor(&narrower);
    ClipCursor(nullptr);
}

SkinnedFrame* InstallFrame(HWND hWnd) { return SubclassWithFrame(hWnd, DispatchFrameMessage); }

LRESULT DispatchFrameMessage(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_SIZE:
        return OnSize(frame, hWnd, uMsg, wParam, lParam);
    case WM_ACTIVATE: {
        const LRESULT result = CallPreviousProc(hWnd, uMsg, wParam, lParam);
        PaintFrameEdges(hWnd);
        return result;
    }
    case WM_PAINT:
        PaintFromCache(hWnd);
        return 0;
    case WM_ERASEBKGND:
        CopyCacheToDC(hWnd, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_GETMINMAXINFO:
        return OnGetMinMaxInfo(frame, hWnd, uMsg, wParam, lParam);
    case WM_NCCREATE:
        return 1;
    case WM_NCCALCSIZE:
        // No non-client area: the client area is the whole window rectangle.
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(frame, hWnd, uMsg, wParam, lParam);
    case WM_NCPAINT:
        PaintFrameEdges(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(frame, hWnd, uMsg, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(Resources().controlColor.Get());
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSELEAVE:
        RelayToToolTip(hWnd, uMsg, wParam, lParam);
        return OnMouseMessage(frame, hWnd, uMsg, wParam, lParam);
    case WM_KEYDOWN:
        if (OnPageKey(hWnd, wParam)) return 0;
        return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    case WM_GETOBJECT:
        if (const LRESULT object = OnGetObject(hWnd, wParam, lParam)) return object;
        return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    case WM_DPICHANGED:
        return OnDpiChanged(hWnd, uMsg, wParam, lParam);
    default:
        // Registering the message can fail (0); WM_NULL must still pass on.
        if (uMsg != 0 && uMsg == DefaultActionMessage()) {
            ClickElement(hWnd, static_cast<int32_t>(wParam));
            return 0;
        }
        return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    }
}
