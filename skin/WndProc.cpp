// The window procedure that every skinned window gets: it owns the frame (the whole window is client
// area), answers hit tests with its own sizing zones, keeps the minimised and maximised state, paints
// from the frame cache and passes everything else on to the window's previous procedure.
#include "skin/Engine.h"
#include "skin/FrameScale.h"
#include "skin/Properties.h"
#include "skin/Resources.h"

#include <windowsx.h>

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

LRESULT OnNcHitTest(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (GetWindowValue(hWnd, prop::SizeBox) != 1) return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    RECT window{};
    GetWindowRect(hWnd, &window);
    // Signed: monitors left of or above the primary one give negative screen coordinates.
    const LRESULT zone = SizingZone(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), window, FrameScale(hWnd));
    if (zone != HTNOWHERE) return zone;
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

// Maximised, the window covers the work area of the monitor it is on. The platform takes
// ptMaxPosition relative to that monitor's origin.
LRESULT OnGetMinMaxInfo(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;

    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const FrameScale px(hWnd);
    info->ptMinTrackSize.x = px(static_cast<int32_t>(GetWindowValue(hWnd, prop::MinWidth)));
    info->ptMinTrackSize.y = px(static_cast<int32_t>(GetWindowValue(hWnd, prop::MinHeight)));
    info->ptMaxSize.x = work.right - work.left;
    info->ptMaxSize.y = work.bottom - work.top;
    info->ptMaxPosition.x = work.left - monitor.rcMonitor.left;
    info->ptMaxPosition.y = work.top - monitor.rcMonitor.top;
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

// The state changes before the previous procedure carries the command out, so the WM_GETMINMAXINFO
// and WM_SIZE that the command causes already see it.
LRESULT OnSysCommand(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The four low bits of a system command are used by the platform itself.
    switch (wParam & 0xFFF0) {
    case SC_MINIMIZE:
        SetWindowValue(hWnd, prop::Minimize, 1);
        break;
    case SC_RESTORE:
        SetWindowValue(hWnd, prop::Minimize, 0);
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

// Takes the engine out of the window: the previous procedure back, the record out of the table (the
// others renumbered to their new places), the frame cache released and every property removed. The
// previous procedure then sees WM_DESTROY itself.
LRESULT OnDestroy(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowValue(hWnd, prop::WndProc));
    SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));

    RecountWindows();
    for (int32_t i = 1; i <= windowCount; ++i) {
        if (RecordAt(i)->hWnd == hWnd) {
            WindowTable->Remove(i);
            break;
        }
    }
    RecountWindows();
    for (int32_t i = 1; i <= windowCount; ++i) SetWindowValue(RecordAt(i)->hWnd, prop::DUIIndex, i);

    ReleaseFrameCache(hWnd);
    for (const wchar_t* name : prop::All) RemovePropW(hWnd, name);

    return CallWindowProcW(previous, hWnd, uMsg, wParam, lParam);
}

LRESULT OnSize(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // The property, not the size type of the message: it is set before the minimise is carried out.
    if (GetWindowValue(hWnd, prop::Minimize) == 0) {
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

LRESULT CallPreviousProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowValue(hWnd, prop::WndProc));
    // A procedure subclassed on top of ours may still hand us messages after WM_DESTROY took the
    // property away; the default procedure answers those.
    if (!previous) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return CallWindowProcW(previous, hWnd, uMsg, wParam, lParam);
}

LRESULT CALLBACK SkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_DESTROY:
        return OnDestroy(hWnd, uMsg, wParam, lParam);
    case WM_SIZE:
        return OnSize(hWnd, uMsg, wParam, lParam);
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
        return OnGetMinMaxInfo(hWnd, uMsg, wParam, lParam);
    case WM_NCCREATE:
        return 1;
    case WM_NCCALCSIZE:
        // No non-client area: the client area is the whole window rectangle.
        return 0;
    case WM_NCHITTEST:
        return OnNcHitTest(hWnd, uMsg, wParam, lParam);
    case WM_NCPAINT:
        PaintFrameEdges(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(hWnd, uMsg, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(controlColorBrush);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSELEAVE:
        RelayToToolTip(hWnd, uMsg, wParam, lParam);
        return OnMouseMessage(hWnd, uMsg, wParam, lParam);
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
