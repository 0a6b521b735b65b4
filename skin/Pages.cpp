// Pages of a skinned window: a tab in the banner plus a window of the application that the engine
// makes its child and shows, one at a time, in the panel between the banner and the status strip.
#include "skin/Engine.h"
#include "skin/FrameScale.h"
#include "skin/SkinResources.h"

#include <vector>

namespace {

constexpr int32_t kTabTop = 27;
constexpr int32_t kTabWidth = 60;
constexpr int32_t kTabHeight = 52;
constexpr int32_t kFirstTabLeft = 5;

// Four bytes of icon data are an icon handle. Handles keep 32 significant bits on 64-bit Windows and
// widen with sign extension, as LongToHandle does.
HICON TabIcon(const ByteBuffer& iconData) {
    HICON icon = nullptr;
    if (iconData.size() == 4) {
        const unsigned char* b = iconData.bytes();
        const uint32_t value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        icon = reinterpret_cast<HICON>(static_cast<intptr_t>(static_cast<int32_t>(value)));
    } else {
        icon = IconFromIcoData(iconData, 0);
    }
    return icon ? icon : Resources().defaultPageIcon;
}

// Makes a page window a plain child of the skinned window. Not moved here: PlacePageWindow fits it
// when it is shown.
void AdoptPageWindow(HWND hWnd, HWND page) {
    if (GetParent(page) == hWnd) return;
    SetParent(page, hWnd);
    ChangeWindowStyle(page, WS_POPUP, WS_CHILD);
    ChangeWindowStyle(page, WS_CAPTION, 0);
}

bool IsPageTab(const FrameElement& element) { return element.nGroup == ELEMENT_PAGE_TAB; }

// The focus, when it was in the window, goes to the first control of the page just shown: it must not
// stay on a control of a page now hidden, where the keys would go unseen.
void FocusShownPage(HWND hWnd, HWND page) {
    const HWND focus = GetFocus();
    if (!focus || (focus != hWnd && !IsChild(hWnd, focus)) || focus == page || IsChild(page, focus)) return;
    const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    SetFocus(first && IsChild(page, first) ? first : page);
}

}  // namespace

bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record) return false;
    const HWND page = hWndPage.Or(nullptr);

    // nNextTabLeft counts in 96-DPI figures, like the tab's other figures.
    const FrameScale px(hWnd);
    const int32_t tab = AddElement(*record, ELEMENT_PAGE_TAB, 0, px(record->nNextTabLeft), px(kTabTop), px(kTabWidth),
                                   px(kTabHeight), name, Given(TabIcon(iconData)));
    record->nNextTabLeft += kTabWidth;
    record->nPageCount += 1;
    record->Element(tab).hWndPage = page;
    // The first page starts selected, though its window stays hidden until a page is selected.
    if (record->nPageCount == 1) record->Element(tab).bSelected = 1;
    RepaintElement(hWnd, tab);

    if (!IsWindow(page)) return true;
    AdoptPageWindow(hWnd, page);
    ShowWindow(page, SW_HIDE);
    return true;
}

bool SelectPage(HWND hWnd, const std::wstring& name) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record) return false;
    const int32_t count = record->nElementCount;

    // Every tab of that name is selected and shown in turn, so with duplicate names the last one's
    // page stays shown.
    bool matched = false;
    for (int32_t i = 1; i <= count; ++i) {
        // Showing a page runs the page window's own code, so the record is looked up each time.
        SkinnedWindow* current = SkinnedRecord(hWnd);
        if (!current || !current->HasElement(i)) return matched;
        FrameElement& tab = current->Element(i);
        if (!IsPageTab(tab) || tab.Text != name) continue;
        matched = true;
        if (tab.bSelected == 0) {
            tab.bSelected = 1;
            RepaintElement(hWnd, i);
        }
        SwitchPage(hWnd, i);
    }
    if (!matched) return false;

    SkinnedWindow* current = SkinnedRecord(hWnd);
    if (!current) return true;
    for (int32_t i = 1; i <= current->nElementCount; ++i) {
        FrameElement& tab = current->Element(i);
        if (IsPageTab(tab) && tab.Text != name && tab.bSelected == 1) {
            tab.bSelected = 0;
            RepaintElement(hWnd, i);
        }
    }
    return true;
}

void SwitchPage(HWND hWnd, int32_t index) {
    SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record || !record->HasElement(index)) return;
    // Copied out first: hiding a window runs its code, which may add pages and move the elements.
    std::vector<HWND> others;
    for (int32_t i = 1; i <= record->nElementCount; ++i) {
        if (i != index && IsPageTab(record->Element(i))) others.push_back(record->Element(i).hWndPage);
    }
    const HWND page = record->Element(index).hWndPage;

    for (HWND other : others) ShowWindow(other, SW_HIDE);
    if (SkinnedFrame* frame = FrameOf(hWnd)) frame->shownPage = page;
    if (!IsWindow(page)) return;
    AdoptPageWindow(hWnd, page);
    PlacePageWindow(hWnd);
    ShowWindow(page, SW_SHOW);
    FocusShownPage(hWnd, page);
}

void PlacePageWindow(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame || !IsWindow(frame->shownPage)) return;
    const HWND page = frame->shownPage;
    RECT window{};
    GetWindowRect(hWnd, &window);
    const int32_t width = window.right - window.left;
    const int32_t height = window.bottom - window.top;
    const FrameScale px(frame->dpi);
    const int32_t banner = px(frame->bannerHeight);
    const int32_t status = px(frame->statusHeight);
    // A window shorter than the banner, the status strip and their margins leaves no panel at all.
    int32_t panelHeight = height - (banner + px(1)) - status - px(3);
    if (panelHeight < 0) panelHeight = 0;
    MoveWindow(page, px(3), banner + px(1), width - px(6), panelHeight, TRUE);
}

void ScalePageTabs(SkinnedWindow& record, int32_t dpi) {
    const FrameScale px(dpi);
    int32_t left = kFirstTabLeft;
    for (FrameElement& element : record.Elements) {
        if (!IsPageTab(element)) continue;
        element.nLeft = px(left);
        element.nTop = px(kTabTop);
        element.nWidth = px(kTabWidth);
        element.nHeight = px(kTabHeight);
        element.RebuildHitRect();
        left += kTabWidth;
    }
}
