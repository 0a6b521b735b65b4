// Attaching real windows: the elements, properties and styles a window gets, what a second attach
// changes, and the per-window operations that follow.
#include "tests/win/skin/AttachTestWindows.h"

#include <string>

namespace {

using namespace skintest;

// The group and kind that an element is expected to have, compared in order with nGroup and nKind.
struct Slot {
    int32_t group;
    int32_t kind;
};

constexpr Slot kClose{ELEMENT_CAPTION_BUTTON, BUTTON_CLOSE};
constexpr Slot kMaximize{ELEMENT_CAPTION_BUTTON, BUTTON_MAXIMIZE};
constexpr Slot kRestore{ELEMENT_CAPTION_BUTTON, BUTTON_RESTORE};
constexpr Slot kMinimize{ELEMENT_CAPTION_BUTTON, BUTTON_MINIMIZE};
constexpr Slot kMainMenu{ELEMENT_CAPTION_BUTTON, BUTTON_MAIN_MENU};
constexpr Slot kHelp{ELEMENT_CAPTION_BUTTON, BUTTON_HELP};
// The status strip has no kind, so 0 is expected there.
constexpr Slot kStatus{ELEMENT_STATUS, 0};

// One attach scenario: the window style, whether SC_MAXIMIZE is grayed, and the options, each of
// which may be left absent ({}), then the expected element order and frame values.
struct AttachCase {
    const char* name;
    DWORD style;
    bool grayMaximizeItem;
    Optional<int32_t> bannerHeight, statusHeight;
    Optional<bool> minimizeBox, maximizeBox, helpButton, mainMenuButton, sizeBox;
    Optional<int32_t> minWidth, minHeight;
    std::vector<Slot> elements;
    // Expected frame values. An absent option comes back as banner 80, status 26, minimum size 150
    // by 100 and size box 0, while the maximise box follows the style and the system menu.
    intptr_t banner, status, maximizeBoxValue, sizeBoxValue, minWidthValue, minHeightValue;
};

// clang-format off
const AttachCase kAttachCases[] = {
    {"everything left out", WS_OVERLAPPEDWINDOW, false, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {kClose, kMaximize, kRestore, kMinimize, kStatus}, 80, 26, 1, 0, 150, 100},
    {"as the program attaches its main window", WS_OVERLAPPEDWINDOW, false, {}, {}, Given(true), Given(true),
     Given(true), Given(true), Given(true), {}, {},
     {kClose, kMaximize, kRestore, kMinimize, kMainMenu, kHelp, kStatus}, 80, 26, 1, 1, 150, 100},
    {"banner below 26 is raised, status 0 makes no strip", WS_OVERLAPPEDWINDOW, false, Given(10), Given(0), {}, {},
     {}, {}, {}, {}, {}, {kClose, kMaximize, kRestore, kMinimize}, 26, 0, 1, 0, 150, 100},
    {"negative status height is kept as given", WS_OVERLAPPEDWINDOW, false, Given(40), Given(-5), {}, {}, {}, {},
     {}, {}, {}, {kClose, kMaximize, kRestore, kMinimize}, 40, -5, 1, 0, 150, 100},
    {"grayed Maximize item gives no maximise buttons", WS_OVERLAPPEDWINDOW, true, {}, {}, {}, {}, {}, {}, {}, {},
     {}, {kClose, kMinimize, kStatus}, 80, 26, 0, 0, 150, 100},
    {"style without boxes", WS_POPUP | WS_CAPTION | WS_SYSMENU, false, {}, {}, {}, {}, {}, {}, {}, {}, {},
     {kClose, kStatus}, 80, 26, 0, 0, 150, 100},
    {"given false overrides the style", WS_OVERLAPPEDWINDOW, false, {}, {}, Given(false), Given(false), {}, {}, {},
     {}, {}, {kClose, kStatus}, 80, 26, 0, 0, 150, 100},
    {"given true overrides the style", WS_POPUP | WS_CAPTION, false, {}, {}, Given(true), Given(true), {}, {}, {},
     {}, {}, {kClose, kMaximize, kRestore, kMinimize, kStatus}, 80, 26, 1, 0, 150, 100},
    {"given minimum size", WS_OVERLAPPEDWINDOW, false, {}, {}, {}, {}, {}, {}, Given(true), Given(300), Given(200),
     {kClose, kMaximize, kRestore, kMinimize, kStatus}, 80, 26, 1, 1, 300, 200},
};
// clang-format on

class AttachTest : public SkinWindowTest {};

TEST_F(AttachTest, NewWindowGetsElementsPropertiesAndStyle) {
    for (const AttachCase& c : kAttachCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a window of its own, and all of them stay attached until the end of the
        // test.
        const HWND hWnd = NewWindow(100, 100, 430, 305, c.style);
        // Graying the system menu's Maximize item removes both maximise buttons, even under
        // WS_OVERLAPPEDWINDOW.
        if (c.grayMaximizeItem) EnableMenuItem(GetSystemMenu(hWnd, FALSE), SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);

        // Std turns each Optional into the option type, so a field left out of a case stays absent
        // rather than becoming a default value.
        ASSERT_TRUE(engine_->Attach(hWnd, {.bannerHeight = Std(c.bannerHeight),
                                           .statusHeight = Std(c.statusHeight),
                                           .minimizeBox = Std(c.minimizeBox),
                                           .maximizeBox = Std(c.maximizeBox),
                                           .helpButton = Std(c.helpButton),
                                           .mainMenuButton = Std(c.mainMenuButton),
                                           .sizeBox = Std(c.sizeBox),
                                           .minWidth = Std(c.minWidth),
                                           .minHeight = Std(c.minHeight)}));

        const SkinnedWindow* record = SkinnedRecord(hWnd);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->hWnd, hWnd);
        ASSERT_EQ(record->nElementCount, static_cast<int32_t>(c.elements.size()));
        ASSERT_EQ(record->Elements.size(), c.elements.size());
        int32_t statusElement = 0;
        // Elements are numbered from 1: Element(i) has nIndex i, and c.elements is read at i - 1.
        for (int32_t i = 1; i <= record->nElementCount; ++i) {
            SCOPED_TRACE("element " + std::to_string(i));
            const FrameElement& e = record->Element(i);
            EXPECT_EQ(e.nIndex, i);
            EXPECT_EQ(e.nGroup, c.elements[i - 1].group);
            EXPECT_EQ(e.nKind, c.elements[i - 1].kind);
            EXPECT_TRUE(e.Text.empty());
            EXPECT_EQ(e.hIcon, nullptr);
            // Restore is hidden because none of these windows is maximised.
            EXPECT_EQ(e.bVisible, e.nKind == BUTTON_RESTORE ? 0 : 1);
            EXPECT_EQ(e.bHover + e.bPressed + e.bSelected, 0);
            if (e.nGroup == ELEMENT_STATUS) {
                statusElement = i;
            } else {
                // Caption buttons sit 1 pixel down and are 19 high; the close button is 40 wide
                // and the others 27, and the hit rectangle has the same width.
                EXPECT_EQ(e.nTop, 1);
                EXPECT_EQ(e.nWidth, e.nKind == BUTTON_CLOSE ? 40 : 27);
                EXPECT_EQ(e.nHeight, 19);
                EXPECT_EQ(e.rcHit->right - e.rcHit->left, e.nWidth);
            }
        }
        // nStatusElement stays 0 in the cases with no status strip, such as status height 0.
        EXPECT_EQ(record->nStatusElement, statusElement);
        // -1 means no element is hot or pressed yet.
        EXPECT_EQ(record->nHotElement, -1);
        EXPECT_EQ(record->nPressedElement, -1);
        // A fresh record starts with nNextTabLeft at 5 and no pages.
        EXPECT_EQ(record->nNextTabLeft, 5);
        EXPECT_EQ(record->nPageCount, 0);

        EXPECT_EQ(Frame(hWnd).bannerHeight, c.banner);
        EXPECT_EQ(Frame(hWnd).statusHeight, c.status);
        EXPECT_EQ(Frame(hWnd).maximizeBox, c.maximizeBoxValue);
        EXPECT_FALSE(Frame(hWnd).maximized);
        EXPECT_EQ(Frame(hWnd).sizeBox, c.sizeBoxValue);
        EXPECT_EQ(Frame(hWnd).minWidth, c.minWidthValue);
        EXPECT_EQ(Frame(hWnd).minHeight, c.minHeightValue);

        // Attaching removes the caption, keeps the system menu and always sets the minimise box;
        // the thick frame follows the size box. The maximise box bit is checked only where one is
        // expected.
        const LONG_PTR style = Style(hWnd);
        EXPECT_EQ(style & WS_CAPTION, 0);
        EXPECT_NE(style & WS_SYSMENU, 0);
        EXPECT_NE(style & WS_MINIMIZEBOX, 0) << "set even without a minimise button";
        if (c.maximizeBoxValue == 1) {
            EXPECT_NE(style & WS_MAXIMIZEBOX, 0);
        }
        EXPECT_EQ((style & WS_THICKFRAME) != 0, c.sizeBoxValue == 1);
    }
    // No window is destroyed inside the loop, so one frame accumulates per case.
    EXPECT_EQ(SkinnedFrames().size(), std::size(kAttachCases));
}

// SkinnedFrames keeps frames in attach order, and each frame records its own window both directly
// and in its record.
TEST_F(AttachTest, EachWindowHasAFrameOfItsOwnInAttachOrder) {
    const HWND first = NewSkinnedWindow();
    const HWND second = NewSkinnedWindow(150, 150);
    ASSERT_EQ(SkinnedFrames().size(), 2u);
    EXPECT_EQ(SkinnedFrames()[0], FrameOf(first));
    EXPECT_EQ(SkinnedFrames()[1], FrameOf(second));
    EXPECT_EQ(Frame(first).hWnd, first);
    EXPECT_EQ(Frame(second).record.hWnd, second);
}

// Neither a null handle nor a destroyed one is attached, and no frame is created for them.
TEST_F(AttachTest, SomethingThatIsNotAWindowIsRefused) {
    const HWND gone = NewWindow();
    DestroyWindow(gone);
    EXPECT_FALSE(engine_->Attach(nullptr));
    EXPECT_FALSE(engine_->Attach(gone));
    EXPECT_TRUE(SkinnedFrames().empty());
}

TEST_F(AttachTest, WindowMaximisedWhenAttachedShowsTheRestoreButton) {
    const HWND hWnd = NewWindow();
    ShowWindow(hWnd, SW_SHOWMAXIMIZED);
    // Attaching a window that is already zoomed sets maximized, so element 2 (maximise) is hidden
    // and element 3 (restore) shown.
    ASSERT_TRUE(IsZoomed(hWnd));
    ASSERT_TRUE(engine_->Attach(hWnd));
    const SkinnedWindow* record = SkinnedRecord(hWnd);
    EXPECT_TRUE(Frame(hWnd).maximized);
    EXPECT_EQ(record->Element(2).bVisible, 0);
    EXPECT_EQ(record->Element(3).bVisible, 1);
}

TEST_F(AttachTest, MaximizeButtonsAreLeftAloneWithoutAMaximizeBox) {
    const HWND hWnd = NewWindow();
    engine_->Attach(hWnd, {.maximizeBox = false});
    // With no maximise box the update is ignored, and maximized stays false.
    UpdateMaximizeButtons(hWnd, Given(true));
    EXPECT_FALSE(Frame(hWnd).maximized);
}

// A forced composition redraws the whole cache; an unforced one of an unchanged size leaves it alone.
// A marker pixel in the cache tells the two apart.
struct SecondAttachCase {
    // The heights for a second attach, the heights expected after it, and whether the marker pixel
    // is expected to be painted over.
    const char* name;
    Optional<int32_t> bannerHeight, statusHeight;
    intptr_t banner, status;
    bool recomposed;
};

// In the last case, 12 is raised to 26, which the first attach already set, so nothing changes and
// nothing is recomposed.
const SecondAttachCase kSecondAttachCases[] = {
    {"another banner height", Given(100), {}, 100, 26, true},
    {"another status height", {}, Given(30), 80, 30, true},
    {"the same heights", Given(80), Given(26), 80, 26, false},
    {"a banner height raised to the 26 it already has", Given(12), Given(26), 26, 26, false},
};

TEST_F(AttachTest, SecondAttachTakesOnlyTheHeights) {
    for (const SecondAttachCase& c : kSecondAttachCases) {
        SCOPED_TRACE(c.name);
        const HWND hWnd = NewWindow();
        ASSERT_TRUE(engine_->Attach(hWnd));
        // That case first attaches again with 26, so that the raised 12 meets an unchanged height.
        if (c.banner == 26) {
            ASSERT_TRUE(engine_->Attach(hWnd, {.bannerHeight = 26}));
        }
        const int32_t elements = SkinnedRecord(hWnd)->nElementCount;

        const SkinnedFrame* frame = FrameOf(hWnd);
        const HDC cache = CacheDCOf(hWnd);
        ASSERT_NE(cache, nullptr);
        constexpr COLORREF kMarker = RGB(255, 0, 255);
        // The marker at (200, 150) survives only if the second attach leaves the cache alone.
        SetPixel(cache, 200, 150, kMarker);
        ASSERT_EQ(GetPixel(cache, 200, 150), kMarker);

        // Everything apart from the heights differs from the first attach, and the checks below
        // show that all of it is ignored: the size box stays off, the minimum size stays 150 by
        // 100, the maximise box stays and the element count is unchanged.
        ASSERT_TRUE(engine_->Attach(hWnd, {.bannerHeight = Std(c.bannerHeight),
                                           .statusHeight = Std(c.statusHeight),
                                           .minimizeBox = false,
                                           .maximizeBox = false,
                                           .helpButton = true,
                                           .mainMenuButton = true,
                                           .sizeBox = true,
                                           .minWidth = 500,
                                           .minHeight = 400}));

        EXPECT_EQ(Frame(hWnd).bannerHeight, c.banner);
        EXPECT_EQ(Frame(hWnd).statusHeight, c.status);
        EXPECT_EQ(GetPixel(cache, 200, 150) != kMarker, c.recomposed);
        EXPECT_EQ(SkinnedFrames().size(), 1u);
        // The same frame pointer is kept, so the second attach updates the frame in place.
        EXPECT_EQ(FrameOf(hWnd), frame) << "the frame is kept";
        EXPECT_EQ(SkinnedRecord(hWnd)->nElementCount, elements);
        EXPECT_FALSE(Frame(hWnd).sizeBox);
        EXPECT_EQ(Frame(hWnd).minWidth, 150);
        EXPECT_EQ(Frame(hWnd).minHeight, 100);
        EXPECT_TRUE(Frame(hWnd).maximizeBox);
        // Each case expects exactly one frame, so the window destroyed here must have left the
        // list before the next case attaches.
        DestroyWindow(hWnd);
    }
}

TEST_F(AttachTest, AddElementAppendsWithoutDisturbingTheOthers) {
    // A bare record is used; AddElement returns the new element's 1-based index and leaves earlier
    // elements unchanged.
    SkinnedWindow record;
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(engine_->AddElement(record, ELEMENT_CAPTION_BUTTON, i, 10 * i, 1, 27, 19, std::wstring(L"按钮")), i);
    }
    const auto icon = reinterpret_cast<HICON>(static_cast<intptr_t>(0x1234));
    // The hit rectangle is built from left, top, width and height: 65 + 60 = 125 and 27 + 52 = 79.
    EXPECT_EQ(engine_->AddElement(record, ELEMENT_PAGE_TAB, 0, 65, 27, 60, 52, std::wstring(L"文本替换"), Given(icon)), 7);

    ASSERT_EQ(record.nElementCount, 7);
    ASSERT_EQ(record.Elements.size(), 7u);
    for (int32_t i = 1; i <= 6; ++i) {
        const FrameElement& e = record.Element(i);
        EXPECT_EQ(e.nIndex, i);
        EXPECT_EQ(e.nKind, i);
        EXPECT_EQ(e.nLeft, 10 * i);
        EXPECT_EQ(e.Text, std::wstring(L"按钮"));
        EXPECT_EQ(e.rcHit->left, 10 * i);
    }
    const FrameElement& added = record.Element(7);
    EXPECT_EQ(added.nGroup, ELEMENT_PAGE_TAB);
    EXPECT_EQ(added.nIndex, 7);
    EXPECT_EQ(added.Text, std::wstring(L"文本替换"));
    EXPECT_EQ(added.hIcon, icon);
    EXPECT_EQ(added.bVisible, 1);
    EXPECT_EQ(added.bHover + added.bPressed + added.bSelected, 0);
    EXPECT_EQ(added.hWndPage, nullptr);
    EXPECT_EQ(*added.rcHit, (RECT{65, 27, 125, 79}));
}

TEST_F(AttachTest, StatusTextReplacesTheStatusElementsText) {
    const HWND hWnd = NewSkinnedWindow();
    const SkinnedWindow* record = SkinnedRecord(hWnd);
    // The leading spaces are stored as given, and an empty string clears the text again.
    const std::wstring text(L"                就绪");
    engine_->SetStatusText(hWnd, text);
    EXPECT_EQ(record->Element(record->nStatusElement).Text, text);
    engine_->SetStatusText(hWnd, std::wstring());
    EXPECT_TRUE(record->Element(record->nStatusElement).Text.empty());
}

TEST_F(AttachTest, StatusTextWithoutAStripOrSkinChangesNothing) {
    const HWND bare = NewWindow();
    // A status height of 0 gives no status element, so the text has nowhere to go, and the window
    // without a skin gets no frame from the call.
    engine_->Attach(bare, {.statusHeight = 0});
    const HWND unskinned = NewWindow();
    engine_->SetStatusText(bare, std::wstring(L"状态"));
    engine_->SetStatusText(unskinned, std::wstring(L"状态"));
    const SkinnedWindow* record = SkinnedRecord(bare);
    for (const FrameElement& e : record->Elements) EXPECT_TRUE(e.Text.empty());
    EXPECT_EQ(FrameOf(unskinned), nullptr);
}

TEST_F(AttachTest, MinTrackSizeTurnsOnSizing) {
    const HWND unskinned = NewWindow();
    // Without a frame the call fails and creates no frame.
    EXPECT_FALSE(engine_->SetMinTrackSize(unskinned, Given(300), Given(200)));
    EXPECT_EQ(FrameOf(unskinned), nullptr);

    const HWND hWnd = NewWindow();
    engine_->Attach(hWnd, {.sizeBox = false, .minWidth = 400, .minHeight = 300});
    const int32_t elements = SkinnedRecord(hWnd)->nElementCount;
    ASSERT_EQ(Style(hWnd) & WS_THICKFRAME, 0);

    // Setting a minimum size turns on the size box and WS_THICKFRAME even though the attach turned
    // them off.
    EXPECT_TRUE(engine_->SetMinTrackSize(hWnd, Given(300), Given(200)));
    EXPECT_TRUE(Frame(hWnd).sizeBox);
    EXPECT_NE(Style(hWnd) & WS_THICKFRAME, 0);
    EXPECT_EQ(Frame(hWnd).minWidth, 300);
    EXPECT_EQ(Frame(hWnd).minHeight, 200);

    // Called with no sizes, it goes back to 150 by 100 and leaves the elements alone.
    EXPECT_TRUE(engine_->SetMinTrackSize(hWnd));
    EXPECT_EQ(Frame(hWnd).minWidth, 150);
    EXPECT_EQ(Frame(hWnd).minHeight, 100);
    EXPECT_EQ(SkinnedRecord(hWnd)->nElementCount, elements);
}

// These counters are at namespace scope because the routines are lambdas that capture nothing.
int helpCalls = 0;
int otherCalls = 0;

// An unskinned window has no frame to keep a routine in, so setting one there does nothing.
TEST_F(AttachTest, HandlerSettersStoreTheRoutineOnTheWindowsFrame) {
    const HWND hWnd = NewSkinnedWindow();
    helpCalls = otherCalls = 0;
    engine_->SetHelpClickHandler(hWnd, [](HWND) { ++otherCalls; });
    // The second help routine replaces the first, so only helpCalls counts the help click.
    engine_->SetHelpClickHandler(hWnd, [](HWND) { ++helpCalls; });
    engine_->SetMainMenuClickHandler(hWnd, [](HWND) { ++otherCalls; });

    FireEventHandler(hWnd, Frame(hWnd).helpClick);
    EXPECT_EQ(helpCalls, 1);
    EXPECT_EQ(otherCalls, 0) << "the later routine replaces the earlier one";
    FireEventHandler(hWnd, Frame(hWnd).mainMenuClick);
    EXPECT_EQ(otherCalls, 1);
    const HWND other = NewSkinnedWindow(150, 150);
    // The second window's help slot was never set, so firing it leaves helpCalls at 1.
    FireEventHandler(other, Frame(other).helpClick);
    EXPECT_EQ(helpCalls, 1);
    const HWND unskinned = NewWindow();
    engine_->SetHelpClickHandler(unskinned, [](HWND) { ++otherCalls; });
    EXPECT_EQ(FrameOf(unskinned), nullptr);
}

// The style a window starts with, the bits to clear and set, whether a change is expected, and the
// resulting bits.
struct StyleCase {
    const char* name;
    DWORD style;
    LONG_PTR clearBits, setBits;
    bool changed;
    DWORD after;
};

// Clearing is applied before setting: a bit that is both cleared and set ends up set, and the call
// reports a change because the bit was absent before; setting a bit that is already there, or
// clearing one that is absent, reports no change.
const StyleCase kStyleCases[] = {
    {"pop-up becomes a child", WS_POPUP | WS_CAPTION, WS_POPUP, WS_CHILD, true, WS_CHILD | WS_CAPTION},
    {"pop-up bit set again", WS_POPUP | WS_SYSMENU, 0, WS_POPUP, false, WS_POPUP | WS_SYSMENU},
    {"absent bit cleared", WS_POPUP, WS_THICKFRAME, 0, false, WS_POPUP},
    {"caption cleared, system menu kept", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CAPTION, WS_SYSMENU, true,
     WS_POPUP | WS_SYSMENU},
    {"same bit cleared and set", WS_POPUP, WS_MINIMIZEBOX, WS_MINIMIZEBOX, true, WS_POPUP | WS_MINIMIZEBOX},
};

TEST_F(AttachTest, ChangeWindowStyleReportsWhetherTheStyleChanged) {
    // The platform adds bits of its own (WS_CLIPSIBLINGS) to a new top-level window.
    constexpr LONG_PTR kBitsUsed = WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(c.name);
        const HWND hWnd = NewWindow(0, 0, 50, 50, c.style);
        // The mask hides the bits the platform adds, so only the case's own bits are compared.
        ASSERT_EQ(Style(hWnd) & kBitsUsed, static_cast<LONG_PTR>(c.style));
        EXPECT_EQ(ChangeWindowStyle(hWnd, c.clearBits, c.setBits), c.changed);
        EXPECT_EQ(Style(hWnd) & kBitsUsed, static_cast<LONG_PTR>(c.after));
    }
}

}  // namespace
