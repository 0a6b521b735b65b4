// A skinned window laid out again when it is moved to a monitor of another scale.
#include "skin/FrameDpi.h"

#include "runtime/DisplayDpiWin32.h"
#include "skin/Compose.h"
#include "skin/FrameLayout.h"
#include "skin/Pages.h"

#include <vector>

LRESULT OnDpiChanged(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const int32_t dpi = LOWORD(wParam);
    ApplyFrameDpi(hWnd, dpi);
    // The system suggests a rectangle of the new scale on the new monitor; taking it keeps the window
    // under the mouse while it is dragged across. Its WM_SIZE composes and places the page.
    if (const auto* suggested = reinterpret_cast<const RECT*>(lParam)) {
        SetWindowPos(hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // At an unchanged size WM_SIZE does not compose, yet every element and text has a new size.
    ComposeFrame(hWnd, true);
    InvalidateRect(hWnd, nullptr, FALSE);

    // The page windows are children and lay out their controls for the DPI they are told; copied out
    // first, since that runs their code.
    std::vector<HWND> pages;
    if (const SkinnedWindow* record = SkinnedRecord(hWnd)) {
        for (const FrameElement& element : record->Elements) {
            if (element.nGroup == ELEMENT_PAGE_TAB && IsWindow(element.hWndPage)) pages.push_back(element.hWndPage);
        }
    }
    UncentrePageContents(hWnd);
    for (HWND page : pages) SendMessageW(page, kDpiChangedAfterParent, static_cast<WPARAM>(dpi), 0);
    PlacePageWindow(hWnd);
    return CallPreviousProc(hWnd, uMsg, wParam, lParam);
}
