// Taking a top-level window under the engine's control, and the operations that change a skinned
// window's per-window state afterwards.
#include "skin/Attach.h"

#include "runtime/DisplayDpiWin32.h"
#include "skin/Compose.h"
#include "skin/ElementPaint.h"
#include "skin/Elements.h"
#include "skin/FrameLayout.h"
#include "skin/ToolTips.h"
#include "skin/WndProc.h"

namespace {

constexpr int32_t kDefaultBannerHeight = 80;
constexpr int32_t kSmallestBannerHeight = 26;
constexpr int32_t kDefaultStatusHeight = 26;
constexpr int32_t kDefaultMinWidth = 150;
constexpr int32_t kDefaultMinHeight = 100;
constexpr int32_t kButtonTop = 1;
constexpr int32_t kButtonWidth = 27;
constexpr int32_t kCloseButtonWidth = 40;
constexpr int32_t kButtonHeight = 19;

// The maximise button is offered only when the window could really be maximised: the style asks for
// it and the system menu's Maximize item is usable. A missing item reads as (UINT)-1, which has the
// disabled bits set, so it counts as unusable too.
bool WindowOffersMaximize(HWND hWnd, LONG_PTR style) {
    if (!(style & WS_MAXIMIZEBOX)) return false;
    const UINT state = GetMenuState(GetSystemMenu(hWnd, FALSE), SC_MAXIMIZE, MF_BYCOMMAND);
    return (state & (MF_DISABLED | MF_GRAYED)) == 0;
}

void AddCaptionButton(SkinnedWindow& record, int32_t kind) {
    AddElement(record, ELEMENT_CAPTION_BUTTON, kind, 0, kButtonTop, kButtonWidth, kButtonHeight, std::wstring(), {});
}

// The buttons, the status strip and the sizing of a window attached for the first time. The buttons
// start at (0, 1); ComposeFrame lays them out.
void EnrolWindow(SkinnedFrame& frame, int32_t statusHeight, bool minimizeBox, bool maximizeBox, bool helpButton,
                 bool mainMenuButton, bool sizeBox, int32_t minWidth, int32_t minHeight) {
    const HWND hWnd = frame.hWnd;
    SkinnedWindow& record = frame.record;
    ChangeWindowStyle(hWnd, WS_CAPTION, WS_SYSMENU);
    // Set even without a minimise button: the taskbar minimises a window on a click only when its
    // style has this bit.
    ChangeWindowStyle(hWnd, 0, WS_MINIMIZEBOX);

    record.nNextTabLeft = 5;
    record.nHotElement = -1;
    record.nPressedElement = -1;

    AddElement(record, ELEMENT_CAPTION_BUTTON, BUTTON_CLOSE, 0, kButtonTop, kCloseButtonWidth, kButtonHeight,
               std::wstring(), {});
    if (maximizeBox) {
        ChangeWindowStyle(hWnd, 0, WS_MAXIMIZEBOX);
        frame.maximizeBox = true;
        // Elements 2 and 3, where UpdateMaximizeButtons expects them.
        AddCaptionButton(record, BUTTON_MAXIMIZE);
        AddCaptionButton(record, BUTTON_RESTORE);
    }
    if (minimizeBox) AddCaptionButton(record, BUTTON_MINIMIZE);
    if (mainMenuButton) AddCaptionButton(record, BUTTON_MAIN_MENU);
    if (helpButton) AddCaptionButton(record, BUTTON_HELP);
    if (statusHeight > 0) {
        record.nStatusElement = AddElement(record, ELEMENT_STATUS, 0, 0, 1, 27, 19, std::wstring(), {});
    }

    frame.sizeBox = sizeBox;
    if (sizeBox) {
        ChangeWindowStyle(hWnd, 0, WS_THICKFRAME);
    } else {
        ChangeWindowStyle(hWnd, WS_THICKFRAME, 0);
    }
    frame.minWidth = minWidth;
    frame.minHeight = minHeight;

    UpdateMaximizeButtons(hWnd, {});
    ApplyFrameDpi(hWnd, WindowDpi(hWnd));
}

}  // namespace

bool Attach(HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight, Optional<bool> minimizeBox,
            Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
            Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
    if (!IsWindow(hWnd)) return false;
    SkinnedFrame* frame = FrameOf(hWnd);
    const bool firstAttach = frame == nullptr;
    if (firstAttach && !(frame = InstallFrame(hWnd))) return false;

    int32_t banner = bannerHeight.Or(kDefaultBannerHeight);
    if (banner < kSmallestBannerHeight) banner = kSmallestBannerHeight;
    const int32_t status = statusHeight.Or(kDefaultStatusHeight);
    const bool heightsChanged = frame->bannerHeight != banner || frame->statusHeight != status;
    frame->bannerHeight = banner;
    frame->statusHeight = status;

    const LONG_PTR style = GetWindowLongPtrW(hWnd, GWL_STYLE);
    const bool wantMinimize = minimizeBox.given ? minimizeBox.value : (style & WS_MINIMIZEBOX) != 0;
    const bool wantMaximize = maximizeBox.given ? maximizeBox.value : WindowOffersMaximize(hWnd, style);

    if (firstAttach) {
        EnrolWindow(*frame, status, wantMinimize, wantMaximize, helpButton.Or(false), mainMenuButton.Or(false),
                    sizeBox.Or(false), minWidth.Or(kDefaultMinWidth), minHeight.Or(kDefaultMinHeight));
    }

    ComposeFrame(hWnd, heightsChanged);
    SyncToolTips(hWnd);
    return true;
}

void SetStatusText(HWND hWnd, const std::wstring& text) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record || !record->HasElement(record->nStatusElement)) return;
    record->Element(record->nStatusElement).Text = text;
    RepaintElement(hWnd, record->nStatusElement);
}

bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return false;
    frame->sizeBox = true;
    frame->minWidth = minWidth.Or(kDefaultMinWidth);
    frame->minHeight = minHeight.Or(kDefaultMinHeight);
    ChangeWindowStyle(hWnd, 0, WS_THICKFRAME);
    ComposeFrame(hWnd, true);
    return true;
}

void SetHelpClickHandler(HWND hWnd, ClickHandler routine) {
    if (SkinnedFrame* frame = FrameOf(hWnd)) frame->helpClick = routine;
}

void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine) {
    if (SkinnedFrame* frame = FrameOf(hWnd)) frame->mainMenuClick = routine;
}
