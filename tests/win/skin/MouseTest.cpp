// Caption buttons and page tabs under real mouse messages: hover and pressed states, the actions of a
// completed click, the drag zone, the double-click toggle and the leave notification.
#include "tests/win/skin/AttachTestWindows.h"

#include <string>

namespace {

using namespace skintest;

// Element indices of a window attached with every button and a status strip, then given three pages.
constexpr int32_t kNone = -1;
// Element numbers start at 1, and ExpectStates walks 1 to nElementCount. Number 7, the status
// strip, is never a target here.
constexpr int32_t kClose = 1;
constexpr int32_t kMaximize = 2;
constexpr int32_t kRestore = 3;
constexpr int32_t kMinimize = 4;
constexpr int32_t kMainMenu = 5;
constexpr int32_t kHelp = 6;
// One tab per page, in the order SetUp adds them, so page i's tab is kTab1 + i.
constexpr int32_t kTab1 = 8;
constexpr int32_t kTab2 = 9;
constexpr int32_t kTab3 = 10;

// Points that hit no element: on the banner right of the tabs, and in the panel.
constexpr int32_t kBanner = -2;
// Negative so they can never equal an element index; At maps them to fixed points instead of to a
// layout rectangle.
constexpr int32_t kBody = -3;

// Handlers are plain functions taking only the HWND, so the window under test and the counters
// live at namespace scope, where a capture-free lambda or function can reach them.
HWND skinned = nullptr;
int helpCalls = 0;
int mainMenuCalls = 0;
int32_t pressedDuringHandler = 0;

void CountHelp(HWND) {
    ++helpCalls;
    // Records the pressed element at the moment the handler runs, so the test can check the press
    // is still recorded during the handler.
    pressedDuringHandler = SkinnedRecord(skinned)->nPressedElement;
}

void CountMainMenu(HWND) { ++mainMenuCalls; }

class MouseTest : public SkinWindowTest {
protected:
    // After the pages are added, the counters are reset, the system commands queued so far are
    // drained and the calls are cleared. Each test then sees only its own effects. The loop checks
    // that the two free points really miss every visible element.
    void SetUp() override {
        SkinWindowTest::SetUp();
        hWnd_ = skinned = NewSkinnedWindow();
        for (int i = 0; i < 3; ++i) {
            pages_[i] = NewWindow(20, 20, 200, 100, WS_POPUP | WS_CAPTION);
            engine_->AddPage(hWnd_, std::to_wstring(i), ByteBuffer(), Given(pages_[i]));
        }
        helpCalls = mainMenuCalls = 0;
        pressedDuringHandler = 0;
        PostedCommands(hWnd_);
        Calls().clear();
        for (int32_t target : {kBanner, kBody}) {
            const POINT p = At(target);
            for (const FrameElement& e : Record().Elements) {
                ASSERT_FALSE(e.bVisible && PtInRect(e.rcHit.get(), p)) << L"the free points hit element " << e.nIndex;
            }
        }
    }

    SkinnedWindow& Record() { return *SkinnedRecord(hWnd_); }

    // The middle of an element, as the frame laid it out, or one of the free points.
    POINT At(int32_t target) {
        // With the window 305 high and a banner 80 high, (200, 10) lies in the banner and (200,
        // 150) lies in the panel.
        if (target == kBanner) return {200, 10};
        if (target == kBody) return {200, 150};
        const RECT& r = *Record().Element(target).rcHit;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Only a press carries MK_LBUTTON, so every move sent through here is a hover without a held
    // button and never starts a drag. The message goes through SendMessageW, so it passes the
    // engine's procedure first.
    LRESULT Mouse(UINT message, int32_t target) {
        const POINT p = At(target);
        const WPARAM keys = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
        return SendMessageW(hWnd_, message, keys, Point(p.x, p.y));
    }

    // bHover is set on the hot element and no other; bPressed likewise on the pressed one.
    void ExpectStates(int32_t hot, int32_t pressed) {
        const SkinnedWindow& record = Record();
        EXPECT_EQ(record.nHotElement, hot);
        EXPECT_EQ(record.nPressedElement, pressed);
        for (int32_t i = 1; i <= record.nElementCount; ++i) {
            EXPECT_EQ(record.Element(i).bHover, i == hot ? 1 : 0) << L"element " << i;
            EXPECT_EQ(record.Element(i).bPressed, i == pressed ? 1 : 0) << L"element " << i;
        }
    }

    std::vector<int32_t> SelectedTabs() {
        std::vector<int32_t> selected;
        for (int32_t i = kTab1; i <= kTab3; ++i) {
            if (Record().Element(i).bSelected) selected.push_back(i);
        }
        return selected;
    }

    HWND hWnd_ = nullptr;
    HWND pages_[3] = {};
};

// hot and pressed are the state expected right after this step's message.
struct Step {
    UINT message;
    int32_t at;
    int32_t hot, pressed;  // expected afterwards
};

// posted is the exact, ordered list of system commands expected on the queue once all steps have
// run.
struct Scenario {
    const wchar_t* name;
    std::vector<Step> steps;
    std::vector<WPARAM> posted;
    int32_t selectedTab;
    int shownPage;  // index into the pages, -1 for none
};

// clang-format off
const Scenario kScenarios[] = {
    {L"press and release on close",
     {{WM_MOUSEMOVE, kClose, kClose, kNone}, {WM_LBUTTONDOWN, kClose, kClose, kClose},
      {WM_LBUTTONUP, kClose, kClose, kNone}},
     {SC_CLOSE}, kTab1, -1},
    {L"press on close, move off, release elsewhere",
     {{WM_MOUSEMOVE, kClose, kClose, kNone}, {WM_LBUTTONDOWN, kClose, kClose, kClose},
      {WM_MOUSEMOVE, kMinimize, kClose, kClose}, {WM_LBUTTONUP, kBody, kNone, kNone}},
     {}, kTab1, -1},
    {L"press on close, release on minimise",
     {{WM_MOUSEMOVE, kClose, kClose, kNone}, {WM_LBUTTONDOWN, kClose, kClose, kClose},
      {WM_MOUSEMOVE, kMinimize, kClose, kClose}, {WM_LBUTTONUP, kMinimize, kMinimize, kNone}},
     {}, kTab1, -1},
    {L"leave with the button held, then release",
     {{WM_MOUSEMOVE, kClose, kClose, kNone}, {WM_LBUTTONDOWN, kClose, kClose, kClose},
      {WM_MOUSELEAVE, kBody, kNone, kNone}, {WM_LBUTTONUP, kClose, kNone, kNone}},
     {}, kTab1, -1},
    {L"a second press moves the pressed look",
     {{WM_LBUTTONDOWN, kClose, kNone, kClose}, {WM_LBUTTONDOWN, kMinimize, kNone, kMinimize},
      {WM_LBUTTONUP, kMinimize, kMinimize, kNone}},
     {SC_MINIMIZE}, kTab1, -1},
    {L"press on nothing, release on a button",
     {{WM_LBUTTONDOWN, kBody, kNone, kNone}, {WM_LBUTTONUP, kClose, kNone, kNone}}, {}, kTab1, -1},
    {L"maximise button", {{WM_LBUTTONDOWN, kMaximize, kNone, kMaximize}, {WM_LBUTTONUP, kMaximize, kMaximize, kNone}},
     {SC_MAXIMIZE}, kTab1, -1},
    {L"hover follows the mouse",
     {{WM_MOUSEMOVE, kClose, kClose, kNone}, {WM_MOUSEMOVE, kMinimize, kMinimize, kNone},
      {WM_MOUSEMOVE, kTab3, kTab3, kNone}, {WM_MOUSEMOVE, kBody, kNone, kNone},
      {WM_MOUSEMOVE, kHelp, kHelp, kNone}, {WM_MOUSELEAVE, kHelp, kNone, kNone}},
     {}, kTab1, -1},
    {L"press and release on the selected tab",
     {{WM_LBUTTONDOWN, kTab1, kNone, kTab1}, {WM_LBUTTONUP, kTab1, kTab1, kNone}}, {}, kTab1, -1},
    {L"click on the second tab",
     {{WM_MOUSEMOVE, kTab2, kTab2, kNone}, {WM_LBUTTONDOWN, kTab2, kTab2, kTab2},
      {WM_LBUTTONUP, kTab2, kTab2, kNone}},
     {}, kTab2, 1},
    {L"press on a tab, release on another",
     {{WM_LBUTTONDOWN, kTab2, kNone, kTab2}, {WM_LBUTTONUP, kTab3, kTab3, kNone}}, {}, kTab1, -1},
    {L"help without a handler", {{WM_LBUTTONDOWN, kHelp, kNone, kHelp}, {WM_LBUTTONUP, kHelp, kHelp, kNone}}, {},
     kTab1, -1},
};
// clang-format on

TEST_F(MouseTest, StateTable) {
    // Each scenario runs on a fresh window and engine: TearDown destroys what SetUp made, and
    // SetUp builds it again. The fixture's own TearDown cleans up after the last scenario.
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        TearDown();
        SetUp();
        for (size_t i = 0; i < s.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = s.steps[i];
            Mouse(step.message, step.at);
            ExpectStates(step.hot, step.pressed);
        }
        // Draining the queue here means a command is counted only if it was posted during this
        // scenario's steps.
        EXPECT_EQ(PostedCommands(hWnd_), s.posted);
        EXPECT_EQ(SelectedTabs(), std::vector<int32_t>{s.selectedTab});
        // Only the page named by shownPage may carry WS_VISIBLE; with -1, no page does.
        for (int page = 0; page < 3; ++page) EXPECT_EQ(HasVisibleStyle(pages_[page]), page == s.shownPage);
        // No scenario installs a handler, so any call here would mean a click reached the wrong
        // path.
        EXPECT_EQ(helpCalls + mainMenuCalls, 0);
    }
}

TEST_F(MouseTest, ButtonsAndTabsConsumeTheMessagesTheyHit) {
    for (const UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        // A hit on a button or tab returns 0 and must never reach the window's own procedure.
        EXPECT_EQ(Mouse(message, kMinimize), 0);
        EXPECT_EQ(Mouse(message, kTab3), 0);
        EXPECT_EQ(CallsTo(hWnd_, message), 0);
        EXPECT_EQ(CallsTo(hWnd_, WM_NCLBUTTONDOWN), 0) << L"a press on a tab inside the banner starts no move";
    }
    // A move over the panel is the control case: it reaches the window's own procedure exactly
    // once.
    Mouse(WM_MOUSEMOVE, kBody);
    EXPECT_EQ(CallsTo(hWnd_, WM_MOUSEMOVE), 1);
}

TEST_F(MouseTest, RestoreButtonPostsRestoreOnceShown) {
    // The restore button is used only after the maximise state is given. ComposeFrame lays the
    // frame out again, so At reads the restore button's hit rectangle from that new layout.
    UpdateMaximizeButtons(hWnd_, Given(true));
    ComposeFrame(hWnd_, true);
    Mouse(WM_LBUTTONDOWN, kRestore);
    Mouse(WM_LBUTTONUP, kRestore);
    EXPECT_EQ(PostedCommands(hWnd_), std::vector<WPARAM>{SC_RESTORE});
}

TEST_F(MouseTest, HandlersRunOnReleaseWhileThePressIsStillRecorded) {
    engine_->SetHelpClickHandler(hWnd_, CountHelp);
    engine_->SetMainMenuClickHandler(hWnd_, CountMainMenu);

    // Nothing runs on the press; the handler runs only on the release over the same element.
    Mouse(WM_LBUTTONDOWN, kHelp);
    EXPECT_EQ(helpCalls, 0);
    Mouse(WM_LBUTTONUP, kHelp);
    EXPECT_EQ(helpCalls, 1);
    // During the handler the press was still recorded. Afterwards it is cleared, and the element
    // stays hot because the mouse is still over it.
    EXPECT_EQ(pressedDuringHandler, kHelp);
    ExpectStates(kHelp, kNone);

    Mouse(WM_LBUTTONDOWN, kMainMenu);
    Mouse(WM_LBUTTONUP, kMainMenu);
    EXPECT_EQ(mainMenuCalls, 1);
    EXPECT_EQ(helpCalls, 1);
    // Buttons with handlers call them instead of posting a system command.
    EXPECT_TRUE(PostedCommands(hWnd_).empty());
}

TEST_F(MouseTest, AltAloneOrF10PressesTheMainMenuButton) {
    // Without a click routine the keys stay the platform's.
    EXPECT_FALSE(OnMenuKey(hWnd_, 0));
    engine_->SetMainMenuClickHandler(hWnd_, CountMainMenu);
    // The platform turns a release of Alt alone or of F10 into SC_KEYMENU without a character.
    SendMessageW(hWnd_, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_EQ(mainMenuCalls, 1);
    // Alt+Space (the window menu) and Alt+letter carry their character and are not the main menu's.
    EXPECT_FALSE(OnMenuKey(hWnd_, ' '));
    EXPECT_FALSE(OnMenuKey(hWnd_, 'f'));
    EXPECT_EQ(mainMenuCalls, 1);
    EXPECT_TRUE(PostedCommands(hWnd_).empty());
}

TEST_F(MouseTest, AMenuDropsBelowTheMainMenuButton) {
    // The window is at (100, 100); the button at (304, 1)-(331, 20) in it.
    RECT rect{};
    ASSERT_TRUE(MainMenuButtonScreenRect(hWnd_, &rect));
    // Each figure is the window position plus the button's own: 100 + 304 = 404, 100 + 1 = 101,
    // 100 + 331 = 431 and 100 + 20 = 120.
    const RECT expected{404, 101, 431, 120};
    EXPECT_TRUE(EqualRect(&rect, &expected)) << rect.left << L"," << rect.top << L"," << rect.right << L"," << rect.bottom;
    const HWND bare = NewWindow();
    // A window that was never attached has no button, so the call fails.
    EXPECT_FALSE(MainMenuButtonScreenRect(bare, &rect));
}

TEST_F(MouseTest, HandlerThatDestroysTheWindow) {
    // The handler destroys the window in the middle of the release. The engine must finish that
    // message without touching the freed frame and must drop it from its list.
    engine_->SetHelpClickHandler(hWnd_, [](HWND) { DestroyWindow(skinned); });
    Mouse(WM_LBUTTONDOWN, kHelp);
    Mouse(WM_LBUTTONUP, kHelp);
    EXPECT_FALSE(IsWindow(hWnd_));
    EXPECT_TRUE(SkinnedFrames().empty());
}

TEST_F(MouseTest, ClickingTheFirstTabBeforeAnySelectionShowsNothing) {
    // The first tab starts out selected with no page shown. Clicking it again changes nothing, so
    // shownPage stays null.
    Mouse(WM_LBUTTONDOWN, kTab1);
    Mouse(WM_LBUTTONUP, kTab1);
    EXPECT_EQ(Frame(hWnd_).shownPage, nullptr);
    Mouse(WM_LBUTTONDOWN, kTab2);
    Mouse(WM_LBUTTONUP, kTab2);
    EXPECT_EQ(Frame(hWnd_).shownPage, pages_[1]);
    // The shown page is moved into the window's panel; 81 + 195 = 276 leaves 29 rows below it.
    EXPECT_EQ(PlacementInParent(pages_[1]), (Placement{3, 81, 424, 195}));
    EXPECT_EQ(SelectedTabs(), std::vector<int32_t>{kTab2});
}

// With H = 305, B = 80 and S = 26 the drag zone is y < 80 or y > 279. A press there asks the
// platform for a caption move, instead of reaching the previous procedure, once the mouse moves with the
// button held beyond the drag distance; the window first catches up with the mouse.
struct PressCase {
    const wchar_t* name;
    int32_t x, y;
    bool shownMaximised;
    bool moves;
};

// The rows pair up at each edge of the drag zone: 279 and 280 at the status strip (305 - 26 =
// 279), 79 and 80 at the banner. A maximised window never moves.
const PressCase kPressCases[] = {
    {L"status strip, last row outside", 300, 279, false, false},
    {L"status strip, first row inside", 300, 280, false, true},
    {L"banner, last row inside", 300, 79, false, true},
    {L"panel, first row", 300, 80, false, false},
    {L"banner of a maximised window", 200, 10, true, false},
};

TEST_F(MouseTest, PressAndDragInTheDragZoneMovesTheWindow) {
    // dx is one pixel past half the drag width, so the move leaves the drag rectangle
    // horizontally.
    const int32_t dx = GetSystemMetrics(SM_CXDRAG) / 2 + 1;
    const int32_t dy = 2;
    for (const PressCase& c : kPressCases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        // Each case sets the maximised look explicitly, so the maximised case cannot leak into the
        // others.
        UpdateMaximizeButtons(hWnd_, Given(c.shownMaximised));
        RECT before{};
        GetWindowRect(hWnd_, &before);
        // The press always returns 0. In the drag zone it is held back and captured, and it is
        // passed on only once the move decides that no drag is happening.
        EXPECT_EQ(SendMessageW(hWnd_, WM_LBUTTONDOWN, MK_LBUTTON, Point(c.x, c.y)), 0);
        EXPECT_EQ(CallsTo(hWnd_, WM_LBUTTONDOWN), c.moves ? 0 : 1);
        EXPECT_EQ(CallsTo(hWnd_, WM_NCLBUTTONDOWN), 0) << L"no move before the mouse moves";
        if (c.moves) {
            EXPECT_EQ(GetCapture(), hWnd_);
        }
        SendMessageW(hWnd_, WM_MOUSEMOVE, MK_LBUTTON, Point(c.x + dx, c.y + dy));
        EXPECT_EQ(CallsTo(hWnd_, WM_NCLBUTTONDOWN), c.moves ? 1 : 0);
        RECT after{};
        GetWindowRect(hWnd_, &after);
        if (c.moves) {
            // The recorded caption press shows the engine asked for a move. RecordingProc answers
            // it without starting the platform's loop.
            EXPECT_EQ(LastCallTo(hWnd_, WM_NCLBUTTONDOWN)->wParam, static_cast<WPARAM>(HTCAPTION));
            // The window has already moved by exactly the mouse's offset before the caption press
            // is passed on, and capture has been released.
            EXPECT_EQ(after.left - before.left, dx);
            EXPECT_EQ(after.top - before.top, dy);
            EXPECT_NE(GetCapture(), hWnd_);
            // Puts the window back so the next case starts from the same position.
            SetWindowPos(hWnd_, nullptr, before.left, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            EXPECT_EQ(after.left, before.left);
        }
        SendMessageW(hWnd_, WM_LBUTTONUP, 0, Point(c.x + dx, c.y + dy));
        ExpectStates(kNone, kNone);
    }
}

TEST_F(MouseTest, PressAndReleaseOrAMoveWithinTheDragDistanceMovesNothing) {
    // Exactly half the drag width stays inside the drag rectangle, so no move may start.
    const int32_t within = GetSystemMetrics(SM_CXDRAG) / 2;
    SendMessageW(hWnd_, WM_LBUTTONDOWN, MK_LBUTTON, Point(300, 40));
    SendMessageW(hWnd_, WM_MOUSEMOVE, MK_LBUTTON, Point(300 + within, 40));
    SendMessageW(hWnd_, WM_LBUTTONUP, 0, Point(300 + within, 40));
    EXPECT_NE(GetCapture(), hWnd_);
    // The release ended the press: later movement, even with the button down again elsewhere, starts none.
    SendMessageW(hWnd_, WM_MOUSEMOVE, MK_LBUTTON, Point(360, 40));
    EXPECT_EQ(CallsTo(hWnd_, WM_NCLBUTTONDOWN), 0);
}

TEST_F(MouseTest, WindowWithoutElementsStillMoves) {
    const POINT close = At(kClose);
    SkinnedWindow elements;
    // Swapping in an empty record removes every element. The point where close was becomes plain
    // banner, which must drag like any other.
    std::swap(elements, Frame(hWnd_).record);
    SendMessageW(hWnd_, WM_LBUTTONDOWN, MK_LBUTTON, Point(close.x, close.y));
    SendMessageW(hWnd_, WM_MOUSEMOVE, MK_LBUTTON, Point(close.x - 20, close.y));
    EXPECT_EQ(CallsTo(hWnd_, WM_NCLBUTTONDOWN), 1);
    // The laid-out record is swapped back so ExpectStates and TearDown see real elements.
    std::swap(elements, Frame(hWnd_).record);
    ExpectStates(kNone, kNone);
}

// A negative x gives the element index (-x); y is then unused.
struct DoubleClickCase {
    const wchar_t* name;
    int32_t x, y;                // x < 0: the middle of that element
    std::vector<WPARAM> posted;  // empty: passed on
};

// The boundaries match the drag zone: rows 79 and 280 toggle, rows 80 and 279 do not. Buttons and
// tabs pass the double click on and leave the first tab selected.
TEST_F(MouseTest, DoubleClickOnBannerOrStatusToggles) {
    const DoubleClickCase cases[] = {
        {L"banner", 200, 10, {SC_MAXIMIZE}},
        {L"banner, last row", 300, 79, {SC_MAXIMIZE}},
        {L"panel, first row", 300, 80, {}},
        {L"panel, last row", 300, 279, {}},
        {L"status strip", 300, 280, {SC_MAXIMIZE}},
        {L"close button", -kClose, 0, {}},
        {L"second tab", -kTab2, 0, {}},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        Calls().clear();
        const POINT p = c.x < 0 ? At(-c.x) : POINT{c.x, c.y};
        const LRESULT result = SendMessageW(hWnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(p.x, p.y));
        EXPECT_EQ(PostedCommands(hWnd_), c.posted);
        // A toggling double click is answered by the engine with 0 and never reaches the window's
        // own procedure.
        EXPECT_EQ(CallsTo(hWnd_, WM_LBUTTONDBLCLK), c.posted.empty() ? 1 : 0);
        if (!c.posted.empty()) {
            EXPECT_EQ(result, 0);
        }
        ExpectStates(kNone, kNone);
        EXPECT_EQ(SelectedTabs(), std::vector<int32_t>{kTab1});
    }
}

TEST_F(MouseTest, DoubleClickOnAMaximisedWindowRestores) {
    ShowWindow(hWnd_, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(hWnd_));
    // Maximising may queue system commands, so the queue is drained before the double click.
    PostedCommands(hWnd_);
    SendMessageW(hWnd_, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(200, 10));
    EXPECT_EQ(PostedCommands(hWnd_), std::vector<WPARAM>{SC_RESTORE});
}

TEST_F(MouseTest, DoubleClickWithoutMaximizeBoxIsPassedOn) {
    const HWND plain = NewWindow();
    // Without a maximise box there is nothing to toggle, so the double click goes to the window's
    // own procedure unchanged.
    engine_->Attach(plain, {.minimizeBox = true, .maximizeBox = false});
    SendMessageW(plain, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(200, 10));
    EXPECT_TRUE(PostedCommands(plain).empty());
    EXPECT_EQ(CallsTo(plain, WM_LBUTTONDBLCLK), 1);
}

TEST_F(MouseTest, LeaveNotificationIsRequestedOncePerVisit) {
    EXPECT_FALSE(Frame(hWnd_).tracking);
    Mouse(WM_MOUSEMOVE, kClose);
    // The first move requests a leave notification, and later moves inside the window do not clear
    // the request.
    EXPECT_TRUE(Frame(hWnd_).tracking);
    Mouse(WM_MOUSEMOVE, kBody);
    EXPECT_TRUE(Frame(hWnd_).tracking);

    Mouse(WM_MOUSEMOVE, kClose);
    // The leave clears the flag and drops hot and pressed. It is also passed on, exactly once, to
    // the window's own procedure.
    SendMessageW(hWnd_, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(Frame(hWnd_).tracking);
    EXPECT_EQ(CallsTo(hWnd_, WM_MOUSELEAVE), 1);
    ExpectStates(kNone, kNone);

    // A move after the leave requests a new notification.
    Mouse(WM_MOUSEMOVE, kBody);
    EXPECT_TRUE(Frame(hWnd_).tracking);
}

}  // namespace
