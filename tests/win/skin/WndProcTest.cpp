// The skinned window procedure, driven with real messages: what it answers itself and what it passes
// on, its sizing zones, the size limits, the system commands and the clean-up on WM_DESTROY.
#include "tests/win/skin/AttachTestWindows.h"

namespace {

using namespace skintest;

// A marker result meaning the window's previous procedure answered the message. It stands apart
// from the real answers in the tables below (0, 1, hit-test codes, a brush handle).
constexpr LRESULT kPassedOn = -1;

class WndProcTest : public SkinWindowTest {
protected:
    // The result of a message, or kPassedOn when the window's own procedure answered it (the result is
    // then checked to be the one that procedure returned).
    LRESULT Answer(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Counts the previous procedure's recorded calls for this message before and after
        // sending. If the count is unchanged, the skin answered on its own, and its result is
        // returned as is.
        const int before = CallsTo(hWnd, message);
        const LRESULT result = SendMessageW(hWnd, message, wParam, lParam);
        if (CallsTo(hWnd, message) == before) return result;
        // When the message is passed on, the skin must hand back the previous procedure's result
        // unchanged.
        EXPECT_EQ(result, LastCallTo(hWnd, message)->result) << "the previous procedure's result is returned";
        return kPassedOn;
    }

    // A skinned window with one page shown, at the position and size the program's main window has.
    HWND NewWindowWithPage(HWND* page) {
        // The page starts at 200 x 100 with a caption; selecting it places it in the skin. On the
        // 430 x 305 window the tests expect {3, 81, 424, 195}, that is 430 - 6 and 305 - 80 - 26 -
        // 4.
        const HWND hWnd = NewSkinnedWindow();
        *page = NewWindow(0, 0, 200, 100, WS_POPUP | WS_CAPTION);
        engine_->AddPage(hWnd, std::wstring(L"文本切割"), ByteBuffer(), Given(*page));
        engine_->SelectPage(hWnd, std::wstring(L"文本切割"));
        return hWnd;
    }
};

RECT WindowRect(HWND hWnd) {
    RECT r{};
    GetWindowRect(hWnd, &r);
    return r;
}

// The primary monitor's work area, which the size limits and the maximised rectangle are compared
// with.
RECT WorkArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// Points as offsets from the window's top-left corner, on a window of 430 x 305.
struct ZoneCase {
    // Offsets may be negative, for a point outside the window.
    int32_t dx, dy;
    LRESULT zone;
};

// Corner zones reach 10 pixels in from the corner on both axes: (10, 10) is a corner, (11, 11) is
// not, and likewise 420 and 295 on the far sides. The edge bands are x ≤ 3, x ≥ 427 and y ≥ 302,
// with y = 3 still counting as top. (-5, 150), outside the left edge, still answers HTLEFT.
const ZoneCase kZoneCases[] = {
    {10, 10, HTTOPLEFT},       {11, 3, HTTOP},          {3, 100, HTLEFT},
    {4, 100, kPassedOn},       {427, 100, HTRIGHT},     {426, 100, kPassedOn},
    {420, 295, HTBOTTOMRIGHT}, {2, 5, HTTOPLEFT},       {420, 10, HTTOPRIGHT},
    {419, 10, kPassedOn},      {10, 295, HTBOTTOMLEFT}, {10, 294, kPassedOn},
    {3, 294, HTLEFT},          {200, 302, HTBOTTOM},    {200, 301, kPassedOn},
    {11, 11, kPassedOn},       {0, 0, HTTOPLEFT},       {429, 304, HTBOTTOMRIGHT},
    {200, 150, kPassedOn},     {-5, 150, HTLEFT},       {200, 0, HTTOP},
};

// At (-600, -400) the screen coordinates packed into lParam are negative, so the hit test must
// read them as signed values.
TEST_F(WndProcTest, SizingZonesOnPrimaryMonitorAndLeftOfIt) {
    struct Origin {
        int32_t x, y;
    };
    // The second window lies where a monitor left of and above the primary one would be.
    for (const Origin origin : {Origin{100, 100}, Origin{-600, -400}}) {
        SCOPED_TRACE(testing::Message() << "window at " << origin.x << ", " << origin.y);
        const HWND hWnd = NewSkinnedWindow(origin.x, origin.y);
        // NewSkinnedWindow gives 430 x 305, the size the zone table assumes.
        ASSERT_EQ(WindowRect(hWnd), (RECT{origin.x, origin.y, origin.x + 430, origin.y + 305}));
        for (const ZoneCase& c : kZoneCases) {
            SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
            EXPECT_EQ(Answer(hWnd, WM_NCHITTEST, 0, Point(origin.x + c.dx, origin.y + c.dy)), c.zone);
        }
    }
}

// Without a size box even the edge and corner points go to the previous procedure.
TEST_F(WndProcTest, WithoutSizeBoxEveryHitTestIsPassedOn) {
    const HWND hWnd = NewWindow();
    engine_->Attach(hWnd, {.sizeBox = false});
    for (const ZoneCase& c : kZoneCases) {
        EXPECT_EQ(Answer(hWnd, WM_NCHITTEST, 0, Point(100 + c.dx, 100 + c.dy)), kPassedOn);
    }
}

struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LRESULT result;  // kPassedOn: the previous procedure answers
};

// Each message must be either answered by the skin with the listed result or passed on unchanged.
TEST_F(WndProcTest, MessagesAnsweredOrPassedOn) {
    // The brush the skin returns for the dialog, button, message-box and static colour messages.
    const LRESULT brush = reinterpret_cast<LRESULT>(Resources().controlColor.Get());
    const DispatchCase cases[] = {
        {"WM_NCCALCSIZE", WM_NCCALCSIZE, FALSE, 0},
        {"WM_NCCREATE", WM_NCCREATE, 0, 1},
        {"WM_ERASEBKGND", WM_ERASEBKGND, 0, 1},
        {"WM_PAINT", WM_PAINT, 0, 0},
        {"WM_NCPAINT", WM_NCPAINT, 1, 0},
        {"WM_CTLCOLORMSGBOX", WM_CTLCOLORMSGBOX, 0, brush},
        {"WM_CTLCOLORBTN", WM_CTLCOLORBTN, 0, brush},
        {"WM_CTLCOLORDLG", WM_CTLCOLORDLG, 0, brush},
        {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC, 0, brush},
        {"WM_CTLCOLOREDIT", WM_CTLCOLOREDIT, 0, kPassedOn},
        {"WM_CTLCOLORLISTBOX", WM_CTLCOLORLISTBOX, 0, kPassedOn},
        {"WM_CTLCOLORSCROLLBAR", WM_CTLCOLORSCROLLBAR, 0, kPassedOn},
        {"WM_NCACTIVATE", WM_NCACTIVATE, TRUE, kPassedOn},
        {"WM_SETCURSOR", WM_SETCURSOR, 0, kPassedOn},
        {"WM_ACTIVATE", WM_ACTIVATE, WA_INACTIVE, kPassedOn},
        {"WM_SIZE", WM_SIZE, SIZE_RESTORED, kPassedOn},
        {"unknown WM_SYSCOMMAND", WM_SYSCOMMAND, 0x1230, kPassedOn},
        {"WM_USER", WM_USER + 7, 0, kPassedOn},
    };
    ASSERT_NE(Resources().controlColor.Get(), nullptr);
    const HWND hWnd = NewSkinnedWindow();
    // A single memory DC serves every case that needs a device context.
    const MemoryDC memory = CreateMemoryDC(nullptr);
    const HDC dc = memory.Get();
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Control-colour messages carry a device context; the control is the window itself.
        const bool colour = c.message >= WM_CTLCOLORMSGBOX && c.message <= WM_CTLCOLORSTATIC;
        const WPARAM wParam = colour || c.message == WM_ERASEBKGND ? reinterpret_cast<WPARAM>(dc) : c.wParam;
        const LPARAM lParam = colour ? reinterpret_cast<LPARAM>(hWnd) : 0;
        EXPECT_EQ(Answer(hWnd, c.message, wParam, lParam), c.result);
    }
}

// SWP_FRAMECHANGED forces a WM_NCCALCSIZE. Since the skin answers it with 0, the client area is
// the whole 430 x 305 window and its origin is the window's own (100, 100).
TEST_F(WndProcTest, WholeWindowIsClientArea) {
    const HWND hWnd = NewSkinnedWindow();
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hWnd, &client);
    EXPECT_EQ(client, (RECT{0, 0, 430, 305}));
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    EXPECT_EQ(origin.x, 100);
    EXPECT_EQ(origin.y, 100);
}

struct MinMaxCase {
    const char* name;
    Optional<int32_t> minWidth, minHeight;
    LONG expectedWidth, expectedHeight;
};

// Without SetMinTrackSize the minimum track size is 150 x 100; a given minimum replaces it.
TEST_F(WndProcTest, SizeLimitsComeFromTheWorkAreaAndTheMinimumSize) {
    const MinMaxCase cases[] = {
        {"defaults", {}, {}, 150, 100},
        {"given minimum", Given(300), Given(200), 300, 200},
    };
    const RECT work = WorkArea();
    for (const MinMaxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND hWnd = NewSkinnedWindow();
        if (c.minWidth.given) engine_->SetMinTrackSize(hWnd, c.minWidth, c.minHeight);

        MINMAXINFO info{};
        // ptReserved and ptMaxTrackSize get marker values that must come back untouched. The other
        // fields start at -1, so a write to them shows.
        info.ptReserved = {11, 12};
        info.ptMaxTrackSize = {13, 14};
        info.ptMaxSize = info.ptMaxPosition = info.ptMinTrackSize = {-1, -1};
        // The skin fills the structure and then passes the same pointer on to the previous
        // procedure.
        EXPECT_EQ(Answer(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), kPassedOn);
        EXPECT_EQ(LastCallTo(hWnd, WM_GETMINMAXINFO)->lParam, reinterpret_cast<LPARAM>(&info));

        EXPECT_EQ(info.ptMinTrackSize.x, c.expectedWidth);
        EXPECT_EQ(info.ptMinTrackSize.y, c.expectedHeight);
        // The maximised size is the work area's size, and its position is the work area's top-left
        // corner.
        EXPECT_EQ(info.ptMaxSize.x, work.right - work.left);
        EXPECT_EQ(info.ptMaxSize.y, work.bottom - work.top);
        // The only monitor is the primary one, whose origin is (0, 0).
        EXPECT_EQ(info.ptMaxPosition.x, work.left);
        EXPECT_EQ(info.ptMaxPosition.y, work.top);
        EXPECT_EQ(info.ptReserved.x, 11);
        EXPECT_EQ(info.ptReserved.y, 12);
        EXPECT_EQ(info.ptMaxTrackSize.x, 13);
        EXPECT_EQ(info.ptMaxTrackSize.y, 14);
    }
}

// The platform keeps the four low bits of a system command for itself (a double-click on a caption
// sends SC_MAXIMIZE | HTCAPTION); the command is recognised whatever they hold.
TEST_F(WndProcTest, MaximiseAndRestoreWithLowBitsSet) {
    const RECT work = WorkArea();
    // Low bits of 0, HTCAPTION (2) and 0xF: the command must be recognised with each of them.
    for (const WPARAM lowBits : {WPARAM{0}, WPARAM{HTCAPTION}, WPARAM{0xF}}) {
        SCOPED_TRACE(testing::Message() << "low bits " << lowBits);
        HWND page = nullptr;
        const HWND hWnd = NewWindowWithPage(&page);
        const SkinnedWindow* record = SkinnedRecord(hWnd);

        SendMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE | lowBits, 0);
        // Exactly one WM_SYSCOMMAND reaches the previous procedure, with wParam unchanged, low
        // bits included.
        ASSERT_EQ(CallsTo(hWnd, WM_SYSCOMMAND), 1);
        EXPECT_EQ(LastCallTo(hWnd, WM_SYSCOMMAND)->wParam, SC_MAXIMIZE | lowBits);
        EXPECT_TRUE(IsZoomed(hWnd));
        EXPECT_TRUE(Frame(hWnd).maximized);
        // Maximising swaps the visible flags of elements 2 and 3; restoring swaps them back.
        EXPECT_EQ(record->Element(2).bVisible, 0);
        EXPECT_EQ(record->Element(3).bVisible, 1);
        EXPECT_EQ(WindowRect(hWnd), work);
        const LONG width = work.right - work.left;
        const LONG height = work.bottom - work.top;
        // The page keeps a 3-pixel inset at the sides and 80 + 26 + 4 pixels of height taken up.
        // On the restored 430 x 305 window that is {3, 81, 424, 195}.
        EXPECT_EQ(PlacementInParent(page), (Placement{3, 81, width - 6, height - 80 - 26 - 4}));

        SendMessageW(hWnd, WM_SYSCOMMAND, SC_RESTORE | lowBits, 0);
        EXPECT_FALSE(IsZoomed(hWnd));
        EXPECT_FALSE(Frame(hWnd).maximized);
        EXPECT_EQ(record->Element(2).bVisible, 1);
        EXPECT_EQ(record->Element(3).bVisible, 0);
        EXPECT_EQ(WindowRect(hWnd), (RECT{100, 100, 530, 405}));
        EXPECT_EQ(PlacementInParent(page), (Placement{3, 81, 424, 195}));
        // Destroyed so that the windows of each round do not pile up.
        DestroyWindow(hWnd);
    }
}

// While minimised, the skin must not move the page. It is first moved to {50, 50, 10, 10} as a
// marker that shows any placement.
TEST_F(WndProcTest, MinimisedWindowDoesNotPlaceItsPageUntilRestored) {
    HWND page = nullptr;
    const HWND hWnd = NewWindowWithPage(&page);
    ASSERT_EQ(PlacementInParent(page), (Placement{3, 81, 424, 195}));
    MoveWindow(page, 50, 50, 10, 10, FALSE);

    SendMessageW(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hWnd));
    EXPECT_TRUE(Frame(hWnd).minimized);
    ASSERT_GE(CallsTo(hWnd, WM_SIZE), 1) << "WM_SIZE still reaches the previous procedure";
    EXPECT_EQ(LastCallTo(hWnd, WM_SIZE)->wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
    EXPECT_EQ(PlacementInParent(page), (Placement{50, 50, 10, 10}));

    // The state is the property, not the size type the message carries.
    SendMessageW(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(430, 305));
    EXPECT_EQ(PlacementInParent(page), (Placement{50, 50, 10, 10}));

    // Restoring places the page again and returns the window to 100, 100, 430 x 305.
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(hWnd));
    EXPECT_FALSE(Frame(hWnd).minimized);
    EXPECT_FALSE(Frame(hWnd).maximized);
    EXPECT_EQ(WindowRect(hWnd), (RECT{100, 100, 530, 405}));
    EXPECT_EQ(PlacementInParent(page), (Placement{3, 81, 424, 195}));
}

// Maximise, minimise, restore: the window ends up restored rather than maximised, and element 2 is
// visible again.
TEST_F(WndProcTest, RestoreFromMinimisedAlwaysShowsTheMaximiseButton) {
    const HWND hWnd = NewSkinnedWindow();
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageW(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(Frame(hWnd).maximized);
    EXPECT_EQ(SkinnedRecord(hWnd)->Element(2).bVisible, 1);
}

// Before a move or a size a clip of the whole screen is ended (Wine keeps a pointer grab of its own
// behind it), which takes a clip one pixel narrower on the way: the cursor must not move, on either edge
// of the screen, and a narrower clip is not the engine's to end.
TEST(ScreenWideClipTest, EndsWithoutMovingTheCursorAndLeavesANarrowerClip) {
    // With several monitors the virtual screen's origin may be negative, so the edges are taken
    // from the system metrics.
    const int32_t left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const RECT screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // A clip 20 pixels inside every edge of the screen.
    const RECT narrower{screen.left + 20, screen.top + 20, screen.right - 20, screen.bottom - 20};
    const LONG middleY = (screen.top + screen.bottom) / 2;
    struct ClipCase {
        const char* name;
        POINT cursor;
        const RECT* clip;  // null: none
    };
    const ClipCase cases[] = {
        {"left edge", {screen.left, middleY}, nullptr},
        {"right edge", {screen.right - 1, middleY}, nullptr},
        {"middle", {(screen.left + screen.right) / 2, middleY}, nullptr},
        {"narrower clip", {(screen.left + screen.right) / 2, middleY}, &narrower},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing null removes any clip, after which GetClipCursor reports the whole virtual
        // screen.
        ClipCursor(c.clip);
        // The right edge is screen.right - 1, because the rectangle's right side is exclusive.
        ASSERT_TRUE(SetCursorPos(c.cursor.x, c.cursor.y));

        EndScreenWideClip();

        POINT cursor{};
        GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, c.cursor.x);
        EXPECT_EQ(cursor.y, c.cursor.y);
        RECT clip{};
        GetClipCursor(&clip);
        // After EndScreenWideClip, a whole-screen clip reads back as the whole screen, and the
        // narrower clip is unchanged.
        EXPECT_EQ(clip, c.clip ? *c.clip : screen);
        // Removes the clip so that the next case starts unclipped.
        ClipCursor(nullptr);
    }
}

// Run in both orders, so that removing either frame from the skinned list leaves the other one
// intact.
TEST_F(WndProcTest, DestroyTakesTheEngineOutAndLeavesTheOtherWindowAlone) {
    for (const bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "first destroyed" : "second destroyed");
        // Cleared each round, so that only this round's WM_DESTROY is counted.
        Destroyed().clear();
        const HWND first = NewSkinnedWindow();
        const HWND second = NewSkinnedWindow(150, 150);
        ASSERT_EQ(SkinnedFrames().size(), 2u);
        const HWND gone = destroyFirst ? first : second;
        const HWND kept = destroyFirst ? second : first;

        DestroyWindow(gone);

        ASSERT_EQ(Destroyed().size(), 1u) << "WM_DESTROY reaches the previous procedure";
        EXPECT_EQ(Destroyed()[0].hWnd, gone);
        EXPECT_FALSE(Destroyed()[0].stillSkinned) << "the skin is out before the window's own procedure runs";
        ASSERT_EQ(SkinnedFrames().size(), 1u);
        // The remaining frame's record still names its own window, not the destroyed one.
        EXPECT_EQ(SkinnedFrames()[0], FrameOf(kept));
        EXPECT_EQ(Frame(kept).record.hWnd, kept);

        DestroyWindow(kept);
        EXPECT_TRUE(SkinnedFrames().empty());
    }
}

}  // namespace
