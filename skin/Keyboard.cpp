// The page keys of a skinned window: Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp the previous one, wrapping around at either end. The tab changes as for a click on it.
#include "skin/Keyboard.h"

#include "skin/Commands.h"
#include "skin/SkinnedFrame.h"

#include <vector>

namespace {

// +1 for the next page, -1 for the previous one, 0 for any other key.
int32_t PageStep(WPARAM key) {
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return 0;
    switch (key) {
    case VK_TAB:
        return GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    case VK_NEXT:
        return 1;
    case VK_PRIOR:
        return -1;
    default:
        return 0;
    }
}

}  // namespace

bool SelectAdjacentPage(HWND hWnd, int32_t step) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record) return false;
    std::vector<int32_t> tabs;
    size_t selected = 0;
    for (int32_t i = 1; i <= record->nElementCount; ++i) {
        const FrameElement& element = record->Element(i);
        if (element.nGroup != ELEMENT_PAGE_TAB) continue;
        // With more than one selected (duplicate names), the last one's page is the one shown.
        if (element.bSelected == 1) selected = tabs.size();
        tabs.push_back(i);
    }
    if (tabs.size() < 2) return false;
    const auto count = static_cast<int64_t>(tabs.size());
    const int64_t target = ((static_cast<int64_t>(selected) + step) % count + count) % count;
    ClickElement(hWnd, tabs[static_cast<size_t>(target)]);
    return true;
}

bool OnPageKey(HWND hWnd, WPARAM key) {
    const int32_t step = PageStep(key);
    if (step == 0) return false;
    SelectAdjacentPage(hWnd, step);
    return true;
}
