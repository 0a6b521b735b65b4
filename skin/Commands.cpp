// What a caption button or a page tab does when it is used: by a click (Mouse.cpp), a page key
// (Keyboard.cpp), the menu keys (MainMenuButton.cpp) or a screen reader's default action (WndProc.cpp).
#include "skin/Commands.h"

#include "skin/ElementPaint.h"
#include "skin/Pages.h"
#include "skin/SkinnedFrame.h"
#include "skin/ToolTips.h"

void ClickElement(HWND hWnd, int32_t index) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record || !record->HasElement(index)) return;
    const FrameElement& clicked = record->Element(index);
    if (clicked.nGroup == ELEMENT_PAGE_TAB) {
        const int32_t count = record->nElementCount;
        for (int32_t j = 1; j <= count; ++j) {
            // Showing a page runs the page window's own code, so the record is looked up each time.
            SkinnedWindow* current = SkinnedRecord(hWnd);
            if (!current || !current->HasElement(j)) return;
            FrameElement& tab = current->Element(j);
            if (tab.nGroup != ELEMENT_PAGE_TAB) continue;
            if (j == index) {
                tab.bSelected = 1;
                RepaintElement(hWnd, j);
                SwitchPage(hWnd, j);
            } else if (tab.bSelected == 1) {
                tab.bSelected = 0;
                RepaintElement(hWnd, j);
            }
        }
        return;
    }
    if (clicked.nGroup != ELEMENT_CAPTION_BUTTON) return;
    switch (clicked.nKind) {
    case BUTTON_CLOSE:
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case BUTTON_RESTORE:
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        break;
    case BUTTON_MAXIMIZE:
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        break;
    case BUTTON_MINIMIZE:
        PostMessageW(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case BUTTON_MAIN_MENU:
        FireEventHandler(hWnd, FrameOf(hWnd)->mainMenuClick);
        break;
    case BUTTON_HELP:
        FireEventHandler(hWnd, FrameOf(hWnd)->helpClick);
        break;
    default:
        break;
    }
}

void FireEventHandler(HWND hWnd, ClickHandler routine) {
    if (!routine) return;
    SuspendToolTip(hWnd, true);
    routine(hWnd);
    if (IsWindow(hWnd)) SuspendToolTip(hWnd, false);
}
