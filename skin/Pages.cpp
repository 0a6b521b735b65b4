// Pages of a skinned window: a tab in the banner plus a window of the application that the engine
// makes its child and shows, one at a time, in the panel between the banner and the status strip.
#include "skin/Pages.h"

#include "skin/ElementPaint.h"
#include "skin/Elements.h"
#include "skin/FrameScale.h"
#include "skin/Imaging.h"
#include "skin/SkinResources.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kTabTop = 27;
constexpr int32_t kTabWidth = 60;
constexpr int32_t kTabHeight = 52;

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

// The panel between the banner and the status strip, where the shown page goes: (3, banner + 1), the
// window's width less 6 and what the banner, the status strip and their margins leave of its height (none
// for a window shorter than those).
RECT PagePanel(const SkinnedFrame& frame) {
    RECT window{};
    GetWindowRect(frame.hWnd, &window);
    const FrameScale px(frame.dpi);
    const int32_t banner = px(frame.bannerHeight);
    const int32_t status = px(frame.statusHeight);
    const int32_t height = window.bottom - window.top - (banner + px(1)) - status - px(3);
    const int32_t top = banner + px(1);
    return {px(3), top, px(3) + window.right - window.left - px(6), top + (height < 0 ? 0 : height)};
}

// A length in pixels at a DPI as a 96-DPI figure, to the nearest.
int32_t DesignFigure(int32_t pixels, int32_t dpi) { return (pixels * kDesignDpi + dpi / 2) / dpi; }

// Moves the page's own controls (its direct children) by the same distance; what lies inside them
// moves with them.
void MovePageControls(HWND page, int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    // Copied out first: a control that moves runs its own code.
    std::vector<HWND> controls;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    for (HWND control : controls) {
        RECT r{};
        if (!GetWindowRect(control, &r)) continue;
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(control, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// A panel larger than the one the page was added to gets the page's controls in its middle, so that a
// maximised or enlarged window looks laid out for its size; a panel of that size or smaller leaves them
// where the page put them.
void CentrePageContent(SkinnedFrame& frame, HWND page, int32_t panelWidth, int32_t panelHeight) {
    const auto found = frame.pageContents.find(page);
    if (found == frame.pageContents.end()) return;
    SkinnedFrame::PageContent& content = found->second;
    const FrameScale px(frame.dpi);
    const POINT shift{std::max(0, (panelWidth - px(content.width)) / 2),
                      std::max(0, (panelHeight - px(content.height)) / 2)};
    const POINT before = std::exchange(content.shift, shift);
    MovePageControls(page, shift.x - before.x, shift.y - before.y);
}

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
    if (SkinnedFrame* frame = FrameOf(hWnd)) {
        const RECT panel = PagePanel(*frame);
        frame->pageContents[page] = {
            DesignFigure(panel.right - panel.left, frame->dpi), DesignFigure(panel.bottom - panel.top, frame->dpi), {}};
    }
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
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame || !IsWindow(frame->shownPage)) return;
    const HWND page = frame->shownPage;
    const RECT panel = PagePanel(*frame);
    const int32_t width = panel.right - panel.left;
    const int32_t height = panel.bottom - panel.top;
    MoveWindow(page, panel.left, panel.top, width, height, TRUE);
    // Moving the page ran its code, which may have taken the skin away.
    if (SkinnedFrame* current = FrameOf(hWnd); current && current->shownPage == page) {
        CentrePageContent(*current, page, width, height);
    }
}

void UncentrePageContents(HWND hWnd) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return;
    std::vector<std::pair<HWND, POINT>> moved;
    for (auto& [page, content] : frame->pageContents) {
        moved.emplace_back(page, std::exchange(content.shift, POINT{}));
    }
    for (const auto& [page, shift] : moved) {
        if (IsWindow(page)) MovePageControls(page, -shift.x, -shift.y);
    }
}
