// The main-menu caption button is the window's menu: a menu the application drops from it goes below
// it, and the keys that open a window's menu (Alt alone, F10) press it, as a click does.
#include "skin/Commands.h"
#include "skin/Keyboard.h"
#include "skin/SkinEngine.h"
#include "skin/SkinnedFrame.h"

bool MainMenuButtonScreenRect(HWND hWnd, RECT* rect) {
    const SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record) return false;
    for (int32_t i = 1; i <= record->nElementCount; ++i) {
        const FrameElement& element = record->Element(i);
        if (element.nGroup != ELEMENT_CAPTION_BUTTON || element.nKind != BUTTON_MAIN_MENU || element.bVisible != 1)
            continue;
        // Element rectangles are window coordinates: the window has no non-client area.
        RECT window{};
        GetWindowRect(hWnd, &window);
        *rect = *element.rcHit;
        OffsetRect(rect, window.left, window.top);
        return true;
    }
    return false;
}

bool OnMenuKey(HWND hWnd, LPARAM character) {
    // Alt alone and F10 come as SC_KEYMENU without a character; Alt+Space (the window menu) and
    // Alt+letter (mnemonics) carry theirs and stay with the platform.
    const SkinnedFrame* frame = FrameOf(hWnd);
    if (character != 0 || !frame || !frame->mainMenuClick) return false;
    const SkinnedWindow* record = &frame->record;
    for (int32_t i = 1; i <= record->nElementCount; ++i) {
        const FrameElement& element = record->Element(i);
        if (element.nGroup == ELEMENT_CAPTION_BUTTON && element.nKind == BUTTON_MAIN_MENU && element.bVisible == 1) {
            ClickElement(hWnd, i);
            return true;
        }
    }
    return false;
}
