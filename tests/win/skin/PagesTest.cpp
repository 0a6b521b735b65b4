// Pages of a skinned window: their tabs, the page windows the engine adopts, selecting a page by name
// and keeping the shown page fitted to the panel.
#include "tests/win/skin/AttachTestWindows.h"

#include "resources/embedded/EmbeddedData.h"

#include <algorithm>

namespace {

using namespace skintest;

// After the seven elements of a window attached with every button and a status strip.
constexpr int32_t kFirstTab = 8;

// Each name is the tab caption and the key that SelectPage matches, and name i belongs to pages[i]
// and to tab kFirstTab + i.
const wchar_t* const kNames[] = {L"文本切割", L"文本替换", L"皮肤设置"};

// The fixture adds page windows to skinned windows and reads the engine's record and frame for the
// skinned window to see what AddPage and SelectPage changed.
class PagesTest : public SkinWindowTest {
protected:
    // A window as the page windows are created: a captioned pop-up. Shown only where it matters: a
    // shown top-level window costs Wine two seconds when it goes away without a window manager.
    HWND NewPageWindow(bool shown = false) {
        // The pop-up and caption bits are the ones AddPage strips when it adopts the window as a
        // child, so each test can see them go while WS_SYSMENU stays.
        return NewWindow(20, 20, 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | (shown ? WS_VISIBLE : 0));
    }

    // The main window's three pages, added in order.
    HWND NewWindowWithPages(HWND pages[3], bool shown = false) {
        // The add order fixes each tab's position and element index, and the first page added
        // starts with its tab selected.
        const HWND hWnd = NewSkinnedWindow();
        for (int i = 0; i < 3; ++i) {
            pages[i] = NewPageWindow(shown);
            EXPECT_TRUE(engine_->AddPage(hWnd, std::wstring(kNames[i]), ByteBuffer(), Given(pages[i])));
        }
        return hWnd;
    }

    // Element indexes are 1-based and run up to nElementCount inclusive, so the result holds the
    // same indexes the tests use. When names are duplicated, more than one index can come back.
    static std::vector<int32_t> SelectedTabs(HWND hWnd) {
        std::vector<int32_t> selected;
        const SkinnedWindow* record = SkinnedRecord(hWnd);
        for (int32_t i = 1; i <= record->nElementCount; ++i) {
            if (record->Element(i).bSelected) selected.push_back(i);
        }
        return selected;
    }

    // This stays null until a page that has a window is selected, and it goes back to null when
    // the selected page has no window.
    static HWND ShownPage(HWND hWnd) { return Frame(hWnd).shownPage; }
};

TEST_F(PagesTest, TabsLineUpFromTheLeftAndThePagesBecomeHiddenChildren) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages, true);

    const SkinnedWindow* record = SkinnedRecord(hWnd);
    // Three tabs follow the seven frame elements, so the last tab is element 8 + 2 = 10.
    ASSERT_EQ(record->nElementCount, kFirstTab + 2);
    EXPECT_EQ(record->nPageCount, 3);
    // Tabs are 60 wide and start at 5, so they sit at 5, 65 and 125, and the next one would start
    // at 185.
    EXPECT_EQ(record->nNextTabLeft, 185);
    const int32_t lefts[] = {5, 65, 125};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kNames[i]);
        const FrameElement& tab = record->Element(kFirstTab + i);
        EXPECT_EQ(tab.nGroup, ELEMENT_PAGE_TAB);
        EXPECT_EQ(tab.nKind, 0);
        EXPECT_EQ(tab.nIndex, kFirstTab + i);
        // The hit rectangle runs from the top at 27 down to 27 + 52 = 79, and it is 60 wide from
        // each tab's left edge.
        EXPECT_EQ(*tab.rcHit, (RECT{lefts[i], 27, lefts[i] + 60, 79}));
        EXPECT_EQ(tab.nWidth, 60);
        EXPECT_EQ(tab.nHeight, 52);
        EXPECT_EQ(tab.Text, std::wstring(kNames[i]));
        EXPECT_EQ(tab.hWndPage, pages[i]);
        EXPECT_EQ(tab.bVisible, 1);
        EXPECT_EQ(tab.bSelected, i == 0 ? 1 : 0) << L"the first page added starts selected";

        // Adopting a page makes the skinned window its parent, even though the page was created
        // visible and top-level.
        EXPECT_EQ(GetParent(pages[i]), hWnd);
        const LONG_PTR style = Style(pages[i]);
        EXPECT_NE(style & WS_CHILD, 0);
        EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), 0);
        EXPECT_NE(style & WS_SYSMENU, 0) << L"other bits stay";
        EXPECT_FALSE(HasVisibleStyle(pages[i])) << L"no page is shown until one is selected";
    }
    // Adding pages selects the first tab but shows no page window, so nothing is shown yet.
    EXPECT_EQ(ShownPage(hWnd), nullptr);
}

TEST_F(PagesTest, PageThatIsAlreadyAChildKeepsItsStyle) {
    const HWND hWnd = NewSkinnedWindow();
    // Because the page is already a child of the skinned window, AddPage leaves its caption bit
    // alone and only clears its visibility.
    const HWND page = NewWindow(0, 0, 100, 50, WS_CHILD | WS_CAPTION | WS_VISIBLE, hWnd);
    ASSERT_TRUE(engine_->AddPage(hWnd, std::wstring(L"页"), ByteBuffer(), Given(page)));
    EXPECT_EQ(Style(page) & (WS_CHILD | WS_CAPTION), WS_CHILD | WS_CAPTION);
    EXPECT_FALSE(HasVisibleStyle(page));
}

TEST_F(PagesTest, WindowThatIsNotSkinnedGetsNoPages) {
    const HWND hWnd = NewWindow();
    const HWND page = NewPageWindow(true);
    // AddPage and SelectPage both fail on a window the engine has not skinned, and the page window
    // keeps its parent, caption and visibility as it had them.
    EXPECT_FALSE(engine_->AddPage(hWnd, std::wstring(L"页"), ByteBuffer(), Given(page)));
    EXPECT_FALSE(engine_->SelectPage(hWnd, std::wstring(L"页")));
    EXPECT_EQ(GetParent(page), nullptr);
    EXPECT_NE(Style(page) & WS_CAPTION, 0);
    EXPECT_TRUE(HasVisibleStyle(page));
}

TEST_F(PagesTest, TabIconFromHandleOrIcoDataOrTheDefault) {
    const HWND hWnd = NewSkinnedWindow();
    // Exactly four bytes are read as a little-endian handle value, so these bytes give 0x10050,
    // which is checked below.
    const unsigned char handleBytes[] = {0x50, 0x00, 0x01, 0x00};
    // These ten bytes are too short to hold an icon, so the tab falls back to the default icon.
    const unsigned char damaged[] = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0};
    struct IconCase {
        const wchar_t* name;
        ByteBuffer data;
    };
    const IconCase cases[] = {
        {L"four bytes are a handle", ByteBuffer(handleBytes, 4)},
        {L"empty data", ByteBuffer()},
        {L"damaged ico data", ByteBuffer(damaged, sizeof damaged)},
        {L"three bytes", ByteBuffer(handleBytes, 3)},
        {L"an ico file", ByteBuffer(kSplitPageIcon, sizeof kSplitPageIcon)},
    };
    // These pages get no window, and each must still be added with a tab and an icon.
    for (const IconCase& c : cases) ASSERT_TRUE(engine_->AddPage(hWnd, std::wstring(c.name), c.data));

    const SkinnedWindow* record = SkinnedRecord(hWnd);
    ASSERT_NE(Resources().defaultPageIcon, nullptr);
    EXPECT_EQ(record->Element(kFirstTab).hIcon, reinterpret_cast<HICON>(static_cast<intptr_t>(0x10050)));
    EXPECT_EQ(record->Element(kFirstTab + 1).hIcon, Resources().defaultPageIcon);
    EXPECT_EQ(record->Element(kFirstTab + 2).hIcon, Resources().defaultPageIcon);
    EXPECT_EQ(record->Element(kFirstTab + 3).hIcon, Resources().defaultPageIcon);
    const HICON fromFile = record->Element(kFirstTab + 4).hIcon;
    EXPECT_NE(fromFile, nullptr);
    EXPECT_NE(fromFile, Resources().defaultPageIcon);
    // The icon built from the ico file must be a real icon handle and must not be the shared
    // default.
    EXPECT_TRUE(IconInfo(fromFile).Found());
}

TEST_F(PagesTest, SelectingAPageShowsItInThePanelAndHidesTheOthers) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);

    // The lookup compares names, not indexes, so the second tab is chosen here.
    EXPECT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"文本替换")));

    EXPECT_EQ(SelectedTabs(hWnd), std::vector<int32_t>{kFirstTab + 1});
    EXPECT_EQ(ShownPage(hWnd), pages[1]);
    EXPECT_TRUE(HasVisibleStyle(pages[1]));
    EXPECT_FALSE(HasVisibleStyle(pages[0]));
    EXPECT_FALSE(HasVisibleStyle(pages[2]));
    // (3, B + 1), (W - 6) x (H - B - S - 4) with W 430, H 305, B 80, S 26.
    EXPECT_EQ(PlacementInParent(pages[1]), (Placement{3, 81, 424, 195}));
}

TEST_F(PagesTest, UnknownNameChangesNothing) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    // Select a page first, so each failed lookup below can be checked against a known state.
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"文本替换")));
    // Byte for byte: no trimming, no prefix matching.
    for (const wchar_t* name : {L"不存在", L"文本替换 ", L"文本", L""}) {
        SCOPED_TRACE(name);
        // An empty name and near matches both return false and leave the selection and the shown
        // page as they were.
        EXPECT_FALSE(engine_->SelectPage(hWnd, std::wstring(name)));
        EXPECT_EQ(SelectedTabs(hWnd), std::vector<int32_t>{kFirstTab + 1});
        EXPECT_EQ(ShownPage(hWnd), pages[1]);
        EXPECT_TRUE(HasVisibleStyle(pages[1]));
    }
}

TEST_F(PagesTest, SelectingTheSelectedPageShowsAndPlacesItAgain) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"文本切割")));
    // Hide and move the page behind the engine's back, so that the repeat select has to show it
    // and fit it to the panel again.
    ShowWindow(pages[0], SW_HIDE);
    MoveWindow(pages[0], 50, 50, 10, 10, FALSE);

    EXPECT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"文本切割")));
    EXPECT_TRUE(HasVisibleStyle(pages[0]));
    EXPECT_EQ(PlacementInParent(pages[0]), (Placement{3, 81, 424, 195}));
    EXPECT_EQ(SelectedTabs(hWnd), std::vector<int32_t>{kFirstTab});
}

// Each tab whose name matches is marked selected, and the last match is the page that gets shown.
TEST_F(PagesTest, DuplicateNamesSelectBothAndShowTheLater) {
    const HWND hWnd = NewSkinnedWindow();
    HWND pages[3];
    const wchar_t* const names[] = {L"甲", L"乙", L"甲"};
    for (int i = 0; i < 3; ++i) {
        pages[i] = NewPageWindow();
        // The return value is not checked because these pages only need to exist for the selection
        // below.
        engine_->AddPage(hWnd, std::wstring(names[i]), ByteBuffer(), Given(pages[i]));
    }
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"乙")));

    EXPECT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"甲")));
    EXPECT_EQ(SelectedTabs(hWnd), (std::vector<int32_t>{kFirstTab, kFirstTab + 2}));
    EXPECT_EQ(ShownPage(hWnd), pages[2]);
    EXPECT_TRUE(HasVisibleStyle(pages[2]));
    EXPECT_FALSE(HasVisibleStyle(pages[0]));
    EXPECT_FALSE(HasVisibleStyle(pages[1]));
}

TEST_F(PagesTest, PageWithoutAWindowHidesTheOthersAndShowsNothing) {
    const HWND hWnd = NewSkinnedWindow();
    const HWND page = NewPageWindow();
    engine_->AddPage(hWnd, std::wstring(L"有"), ByteBuffer(), Given(page));
    // This tab has no page window, so selecting it has no window to show.
    engine_->AddPage(hWnd, std::wstring(L"无"), ByteBuffer());
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"有")));

    // Selecting it still succeeds: the page shown before is hidden and its tab deselected, and
    // shownPage becomes null.
    EXPECT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"无")));
    EXPECT_EQ(ShownPage(hWnd), nullptr);
    EXPECT_FALSE(HasVisibleStyle(page));
    EXPECT_EQ(SelectedTabs(hWnd), std::vector<int32_t>{kFirstTab + 1});
}

// Each case gives a window size and the place the shown page should have in the window after that
// resize.
struct ResizeCase {
    int32_t width, height;
    Placement expected;
};

// (3, 81), (W - 6) x (H - 110); a window too short for any panel gives the page no height at all.
const ResizeCase kResizeCases[] = {
    {600, 450, {3, 81, 594, 340}},
    {430, 305, {3, 81, 424, 195}},
    {300, 111, {3, 81, 294, 1}},
    {300, 100, {3, 81, 294, 0}},
};

// The page is never selected again inside the loop, so each new placement must come from the
// resize alone.
TEST_F(PagesTest, ShownPageFollowsEveryResize) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"皮肤设置")));
    for (const ResizeCase& c : kResizeCases) {
        SCOPED_TRACE(testing::Message() << c.width << L" x " << c.height);
        // The size change alone must refit the page, since no select call follows it.
        SetWindowPos(hWnd, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(PlacementInParent(pages[2]), c.expected);
    }
}

}  // namespace

// Each case gives a window size and where a control created at (10, 20) should end up inside its
// page.
struct CentreCase {
    int32_t width, height;
    POINT control;  // where the page's control lies in the page
};

// Pages added to a 430 x 305 window take its 424 x 195 panel as their size. A larger panel, (W - 6) x
// (H - 110), moves the page's controls by half of what it has over that, rounded down; a panel of that
// size or smaller leaves them where the page put them, at (10, 20).
const CentreCase kCentreCases[] = {
    {600, 450, {10 + (594 - 424) / 2, 20 + (340 - 195) / 2}},
    {431, 306, {10, 20}},
    {432, 307, {11, 21}},
    {430, 305, {10, 20}},
    {1000, 700, {10 + (994 - 424) / 2, 20 + (590 - 195) / 2}},
    {300, 200, {10, 20}},
    {500, 305, {10 + (494 - 424) / 2, 20}},
};

// Each page gets a control so that the centring of the page's own children can be measured.
TEST_F(PagesTest, ALargerPanelHasThePageControlsInItsMiddle) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    HWND controls[3];
    for (int i = 0; i < 3; ++i) {
        // The control is 50 x 30 at (10, 20), and only its position should change across the
        // cases.
        controls[i] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 20, 50, 30, pages[i], nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(controls[i], nullptr);
    }
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"文本替换")));
    for (const CentreCase& c : kCentreCases) {
        SCOPED_TRACE(testing::Message() << c.width << L" x " << c.height);
        SetWindowPos(hWnd, nullptr, 0, 0, c.width, c.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The height is clamped at zero, which matches a window shorter than the 110 rows of frame
        // around the panel.
        EXPECT_EQ(PlacementInParent(pages[1]), (Placement{3, 81, c.width - 6, std::max(0, c.height - 110)}))
            << L"the page itself still fills the panel";
        EXPECT_EQ(PlacementInParent(controls[1]), (Placement{c.control.x, c.control.y, 50, 30}));
    }

    // A page shown later is centred for the size the window has then; the one hidden keeps its place.
    SetWindowPos(hWnd, nullptr, 0, 0, 600, 450, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(engine_->SelectPage(hWnd, std::wstring(L"皮肤设置")));
    // The panel is 594 x 340 here, so the shift is (594 - 424) / 2 = 85 and (340 - 195) / 2 = 72,
    // with the 72.5 rounded down.
    EXPECT_EQ(PlacementInParent(controls[2]), (Placement{10 + 85, 20 + 72, 50, 30}));
    // Page 1 was centred for 600 x 450 while it was still shown, and hiding it leaves its control
    // there.
    EXPECT_EQ(PlacementInParent(controls[1]), (Placement{10 + 85, 20 + 72, 50, 30}));
    // The first page is never shown, so its control was never moved.
    EXPECT_EQ(PlacementInParent(controls[0]), (Placement{10, 20, 50, 30})) << L"never shown";
}
