/*
 * Names a frame element for screen readers and tooltips: a page tab by its own text, a caption
 * button by a fixed word for its kind.
 */
#include "skin/ElementNames.h"

std::wstring ElementName(const FrameElement& element) {
    if (element.nGroup == ELEMENT_PAGE_TAB) return element.Text;
    if (element.nGroup != ELEMENT_CAPTION_BUTTON) return {};
    switch (element.nKind) {
    case BUTTON_CLOSE:
        return L"关闭";
    case BUTTON_RESTORE:
        return L"还原";
    case BUTTON_MAXIMIZE:
        return L"最大化";
    case BUTTON_MINIMIZE:
        return L"最小化";
    case BUTTON_MAIN_MENU:
        return L"主菜单";
    case BUTTON_HELP:
        return L"帮助";
    // A button kind not listed here gets an empty name.
    default:
        return {};
    }
}
