// The caption buttons and page tabs behave like buttons: the element under the mouse is highlighted,
// the one the left button went down on is drawn pressed, and a release over that same element acts.
// A press on the banner or the status strip moves the window once the mouse moves; a double-click there
// maximises or restores it.
#include "skin/Mouse.h"

#include "skin/Commands.h"
#include "skin/ElementPaint.h"
#include "skin/FrameScale.h"

#include <cstdlib>
#include <windowsx.h>

namespace {

constexpr int32_t kNone = -1;

// The banner and the status strip, read afresh: y < B or y > H - S.
bool InDragZone(const SkinnedFrame& frame, int32_t y) {
    RECT window{};
    GetWindowRect(frame.hWnd, &window);
    const FrameScale px(frame.dpi);
    const int32_t banner = px(frame.bannerHeight);
    const int32_t status = px(frame.statusHeight);
    return y < banner || y > (window.bottom - window.top) - status;
}

// The record when the window is skinned and has elements to track, else null.
SkinnedWindow* TrackedRecord(HWND hWnd) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record || record->nElementCount < 1) return nullptr;
    return record;
}

// The first visible element under (x, y), when it is a button or tab; a visible status element on
// top hides whatever lies under it.
int32_t HitElement(const SkinnedWindow& record, int32_t x, int32_t y) {
    const POINT point{x, y};
    for (int32_t i = 1; i <= record.nElementCount; ++i) {
        const FrameElement& element = record.Element(i);
        if (element.bVisible == 1 && PtInRect(element.rcHit.get(), point)) {
            return element.nGroup == ELEMENT_STATUS ? kNone : i;
        }
    }
    return kNone;
}

// Moves a mark (the highlight or the pressed look) to element target (kNone for none): the old
// element is cleared and repainted first.
void MoveMark(HWND hWnd, SkinnedWindow& record, int32_t SkinnedWindow::*index, int32_t FrameElement::*flag,
              int32_t target) {
    const int32_t old = record.*index;
    if (old != kNone) {
        record.Element(old).*flag = 0;
        RepaintElement(hWnd, old);
    }
    record.*index = target;
    if (target != kNone) {
        record.Element(target).*flag = 1;
        RepaintElement(hWnd, target);
    }
}

void SetHover(HWND hWnd, SkinnedWindow& record, int32_t hot) {
    MoveMark(hWnd, record, &SkinnedWindow::nHotElement, &FrameElement::bHover, hot);
}

void SetPressed(HWND hWnd, SkinnedWindow& record, int32_t pressed) {
    MoveMark(hWnd, record, &SkinnedWindow::nPressedElement, &FrameElement::bPressed, pressed);
}

// The release ends a press: the pressed look goes, a release over the pressed element acts (unless
// it is the tab already selected), and the highlight follows the release point.
void ReleasePress(HWND hWnd, SkinnedWindow& record, int32_t hit) {
    const int32_t pressed = record.nPressedElement;
    if (pressed == kNone) return;
    record.Element(pressed).bPressed = 0;
    RepaintElement(hWnd, pressed);
    if (hit == pressed && record.Element(pressed).bSelected == 0) {
        // nPressedElement still names the element while the click runs. The handler may run a modal
        // loop that attaches or destroys windows, so the record is looked up again afterwards.
        ClickElement(hWnd, pressed);
        SkinnedWindow* after = TrackedRecord(hWnd);
        if (!after) return;
        after->nPressedElement = kNone;
        if (hit != after->nHotElement) SetHover(hWnd, *after, hit);
        return;
    }
    record.nPressedElement = kNone;
    if (hit != record.nHotElement) SetHover(hWnd, record, hit);
}

LRESULT OnDoubleClick(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (!frame.maximizeBox) return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    if (TrackElements(hWnd, uMsg, x, y)) return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    // The click may have destroyed the window and its frame.
    const SkinnedFrame* after = FrameOf(hWnd);
    if (!after || !InDragZone(*after, y)) return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    ReleaseCapture();
    PostMessageW(hWnd, WM_SYSCOMMAND, IsZoomed(hWnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
    return 0;
}

// A press on the drag zone moves the window once the mouse moves with the button held beyond the
// system's drag distance, not at the press itself: a move handed to the platform at the press goes, under
// Wine with a window manager, to the manager, which grabs the mouse until the next release and so
// swallows the second click of a double-click. Until then the window keeps the capture, so the
// movement or the release comes here.
void BeginPendingMove(SkinnedFrame& frame, int32_t x, int32_t y) {
    frame.movePending = true;
    frame.movePress = {x, y};
    SetCapture(frame.hWnd);
}

void EndPendingMove(SkinnedFrame& frame) {
    if (!frame.movePending) return;
    frame.movePending = false;
    frame.movePress = {};
    ReleaseCapture();
}

// True when the movement started the move.
bool FollowPendingMove(SkinnedFrame& frame, HWND hWnd, WPARAM keys, int32_t x, int32_t y) {
    if (!frame.movePending) return false;
    if ((keys & MK_LBUTTON) == 0) {
        // The release went elsewhere (the capture was taken away).
        EndPendingMove(frame);
        return false;
    }
    const int32_t dx = x - frame.movePress.x;
    const int32_t dy = y - frame.movePress.y;
    if (std::abs(dx) <= GetSystemMetrics(SM_CXDRAG) / 2 && std::abs(dy) <= GetSystemMetrics(SM_CYDRAG) / 2) {
        return false;
    }
    EndPendingMove(frame);
    // The window catches up with the mouse first, so that the whole way the mouse went moves it.
    RECT window{};
    GetWindowRect(hWnd, &window);
    SetWindowPos(hWnd, nullptr, window.left + dx, window.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A press on a standard caption: the platform runs its modal move loop inside the send.
    SendMessageW(hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return true;
}

void RequestLeaveNotification(SkinnedFrame& frame, HWND hWnd) {
    if (frame.tracking) return;
    TRACKMOUSEEVENT request{};
    request.cbSize = sizeof(request);
    request.dwFlags = TME_LEAVE;
    request.hwndTrack = hWnd;
    request.dwHoverTime = 0;
    TrackMouseEvent(&request);
    frame.tracking = true;
}

}  // namespace

LRESULT OnMouseMessage(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_MOUSELEAVE:
        ResetElementStates(hWnd);
        frame.tracking = false;
        return CallPreviousProc(hWnd, uMsg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnDoubleClick(frame, hWnd, uMsg, wParam, lParam);
    case WM_MOUSEMOVE:
        RequestLeaveNotification(frame, hWnd);
        if (FollowPendingMove(frame, hWnd, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) return 0;
        break;
    case WM_LBUTTONUP:
        EndPendingMove(frame);
        break;
    default:
        break;
    }

    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    if (TrackElements(hWnd, uMsg, x, y)) return 0;
    // The click may have destroyed the window and its frame.
    SkinnedFrame* after = FrameOf(hWnd);
    if (uMsg == WM_LBUTTONDOWN && after && !after->maximized && InDragZone(*after, y)) {
        ReleaseCapture();
        BeginPendingMove(*after, x, y);
        return 0;
    }
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}

bool TrackElements(HWND hWnd, UINT uMsg, int32_t x, int32_t y) {
    SkinnedWindow* record = TrackedRecord(hWnd);
    if (!record) return false;
    const int32_t hit = HitElement(*record, x, y);
    switch (uMsg) {
    case WM_MOUSEMOVE:
        if (hit != record->nHotElement && record->nPressedElement == kNone) SetHover(hWnd, *record, hit);
        break;
    case WM_LBUTTONDOWN:
        if (hit != record->nPressedElement) SetPressed(hWnd, *record, hit);
        break;
    case WM_LBUTTONUP:
        ReleasePress(hWnd, *record, hit);
        break;
    default:
        break;
    }
    return hit != kNone;
}

void ResetElementStates(HWND hWnd) {
    SkinnedWindow* record = TrackedRecord(hWnd);
    if (!record) return;
    const int32_t pressed = record->nPressedElement;
    if (pressed != kNone) {
        record->Element(pressed).bPressed = 0;
        if (record->nHotElement == pressed) {
            record->Element(pressed).bHover = 0;
            record->nHotElement = kNone;
        }
        RepaintElement(hWnd, pressed);
        record->nPressedElement = kNone;
    }
    if (record->nHotElement != kNone) SetHover(hWnd, *record, kNone);
}
