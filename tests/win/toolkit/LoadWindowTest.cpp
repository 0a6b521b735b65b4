// Loading windows from their definitions, and the message loop's end.
#include "runtime/ScopedWin32.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Controls.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/MessageLoop.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class LoadWindowTest : public ::testing::Test {
protected:
    // Both windows are destroyed after every test, including tests that never loaded second.
    void TearDown() override {
        first.Destroy();
        second.Destroy();
        PumpPending();
    }

    TestWindow first;
    TestWindow second;
    EditBox edit;
    GroupBox box;
    Timer timer;
};

// onCreated must run inside LoadWindow, after the window's controls already exist.
TEST_F(LoadWindowTest, CreationHandlerRunsBeforeLoadWindowReturnsWithEveryControlInPlace) {
    bool ran = false;
    bool controlsExisted = false;
    first.definition = {.title = L"窗口",
                        .place = {50, 50, 300, 200},
                        .visible = false,
                        .onCreated =
                            [&] {
                                ran = true;
                                controlsExisted = IsWindow(GetWindowHandle(first)) && IsWindow(edit.Handle());
                            },
                        .controls = {{.control = &edit, .name = L"编辑框1", .place = {5, 6, 70, 20}}}};
    ASSERT_TRUE(LoadWindow(first));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(controlsExisted);
    // FindControl looks a control up by its row name and returns nullptr for an unknown name.
    EXPECT_EQ(first.FindControl(L"编辑框1"), &edit);
    EXPECT_EQ(first.FindControl(L"编辑框2"), nullptr);
}

TEST_F(LoadWindowTest, WindowTakesItsPlaceTitleBorderAndBackground) {
    first.definition = {.title = L"TarnelTXT分割器 V2.0",
                        .place = {50, 50, 430, 305},
                        .border = Border::None,
                        .background = 0x123456,
                        .visible = false};
    second.definition = {.place = {60, 70, 340, 210}, .border = Border::Fixed, .visible = false};
    ASSERT_TRUE(LoadWindow(first));
    ASSERT_TRUE(LoadWindow(second));

    RECT rect;
    // GetWindowRect measures the outer frame, so place gives the size including the frame.
    GetWindowRect(first.Handle(), &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 430);
    EXPECT_EQ(rect.bottom - rect.top, 305);
    EXPECT_EQ(WideText(first.Handle()), L"TarnelTXT分割器 V2.0");
    const LONG_PTR noBorder = GetWindowLongPtrW(first.Handle(), GWL_STYLE);
    EXPECT_EQ(noBorder & (WS_CAPTION | WS_THICKFRAME), 0);
    const LONG_PTR fixed = GetWindowLongPtrW(second.Handle(), GWL_STYLE);
    EXPECT_NE(fixed & WS_BORDER, 0);
    EXPECT_EQ(fixed & WS_THICKFRAME, 0);

    // The background as the window erases itself.
    const WindowDC screen(nullptr);
    // WM_ERASEBKGND paints the 8x8 bitmap, and pixel (3, 3) is sampled. A window with no
    // background set erases in COLOR_BTNFACE.
    const MemoryDC memory = CreateMemoryDC(screen.Get());
    const OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 8, 8));
    const SelectedObject selected(memory.Get(), bitmap.Get());
    SendMessageW(first.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.Get()), 0);
    EXPECT_EQ(GetPixel(memory.Get(), 3, 3), 0x123456u);
    SendMessageW(second.Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.Get()), 0);
    EXPECT_EQ(GetPixel(memory.Get(), 3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(LoadWindowTest, ControlsInAGroupBoxArePlacedRelativeToIt) {
    first.definition = {.place = {0, 0, 300, 200},
                        .visible = false,
                        .controls = {{.control = &box, .name = L"分组框1", .place = {48, 1, 200, 150}, .text = L"区"},
                                     {.control = &edit, .name = L"编辑框1", .parent = &box, .place = {17, 22, 88, 20}}}};
    ASSERT_TRUE(LoadWindow(first));
    const RECT rect = RectInParent(edit.Handle());
    // The box sits at (48, 1) and the edit at (17, 22) inside it, so the edit lands at 48 + 17 =
    // 65 and 1 + 22 = 23 in the window. Placement still reports the row's relative 17.
    EXPECT_EQ(rect.left, 65);
    EXPECT_EQ(rect.top, 23);
    EXPECT_EQ(rect.right - rect.left, 88);
    EXPECT_EQ(rect.bottom - rect.top, 20);
    EXPECT_EQ(edit.Placement().left, 17);
}

// What a window region lets be seen of a control, in the control's coordinates: `whole` when it has
// no region, an empty rectangle when its region is empty.
RECT SeenPart(HWND control) {
    // GetWindowRgn gives ERROR when there is no region, so the whole window size is used.
    // NULLREGION leaves the empty rectangle. Any other result is the region's bounding box, in
    // coordinates relative to the window's top-left corner.
    RECT seen{};
    const OwnedRegion region(CreateRectRgn(0, 0, 0, 0));
    const int kind = GetWindowRgn(control, region.Get());
    if (kind == ERROR) {
        RECT window;
        GetWindowRect(control, &window);
        seen = {0, 0, window.right - window.left, window.bottom - window.top};
    } else if (kind != NULLREGION) {
        GetRgnBox(region.Get(), &seen);
    }
    return seen;
}

TEST_F(LoadWindowTest, ControlsInAGroupBoxAreSeenOnlyInsideIt) {
    EditBox across;
    EditBox below;
    // The box covers (48, 1) to (148, 51) of the window.
    first.definition = {
        .place = {0, 0, 300, 200},
        .visible = false,
        .controls = {{.control = &box, .name = L"分组框1", .place = {48, 1, 100, 50}},
                     {.control = &edit, .name = L"编辑框1", .parent = &box, .place = {10, 10, 30, 20}},
                     {.control = &across, .name = L"编辑框2", .parent = &box, .place = {80, 40, 40, 20}},
                     {.control = &below, .name = L"编辑框3", .parent = &box, .place = {10, 60, 56, 16}}}};
    ASSERT_TRUE(LoadWindow(first));
    struct Case {
        const EditBox* control;
        RECT seen;
    };
    // across starts at (80, 40) in a 100x50 box, so 100 - 80 = 20 wide and 50 - 40 = 10 high of it
    // is seen. below starts at y = 60, past the box's 50.
    const Case cases[] = {
        {&edit, {0, 0, 30, 20}},    // wholly inside
        {&across, {0, 0, 20, 10}},  // its right and bottom parts stick out of the box
        {&below, {0, 0, 0, 0}},     // wholly below the box
    };
    for (const Case& c : cases) {
        const RECT seen = SeenPart(c.control->Handle());
        EXPECT_TRUE(EqualRect(&seen, &c.seen))
            << seen.left << L"," << seen.top << L"," << seen.right << L"," << seen.bottom;
        // Still a shown control, there to be used.
        EXPECT_NE(GetWindowLongPtrW(c.control->Handle(), GWL_STYLE) & WS_VISIBLE, 0);
    }
    // below sits at 1 + 60 = 61, placed as given though nothing of it is seen.
    EXPECT_EQ(RectInParent(below.Handle()).top, 61);
    first.Destroy();
}

TEST_F(LoadWindowTest, LoopRunsUntilTheLastLoadedWindowIsDestroyed) {
    PumpPending();
    bool firstGoneWhileLoopRan = false;
    first.definition = {.place = {0, 0, 100, 100}, .visible = false};
    second.definition = {
        .place = {0, 0, 100, 100}, .visible = false, .controls = {{.control = &timer, .name = L"时钟1", .interval = 1}}};
    timer.onTick = [&] {
        firstGoneWhileLoopRan = !first.IsLoaded();
        second.Destroy();
    };
    // Timer messages come only when the queue is empty, so the posted WM_CLOSE closes first before
    // the first tick. The tick then destroys second, the last loaded window, and RunMessageLoop
    // returns 0.
    ASSERT_TRUE(LoadWindow(first));
    ASSERT_TRUE(LoadWindow(second));
    const int before = LoadedWindowCount();
    PostMessageW(first.Handle(), WM_CLOSE, 0, 0);

    EXPECT_EQ(RunMessageLoop(), 0);
    EXPECT_TRUE(firstGoneWhileLoopRan);
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_EQ(LoadedWindowCount(), before - 2);
}

TEST_F(LoadWindowTest, ModalLoadReturnsWhenTheWindowIsClosedAndReenablesItsOwner) {
    first.definition = {.place = {0, 0, 100, 100}, .visible = false};
    ASSERT_TRUE(LoadWindow(first));
    bool ownerDisabled = false;
    second.definition = {.place = {0, 0, 100, 100}, .controls = {{.control = &timer, .name = L"时钟1", .interval = 1}}};
    timer.onTick = [&] {
        ownerDisabled = !IsWindowEnabled(first.Handle());
        second.Destroy();
    };
    // A modal load does not return until second is gone. The tick checks that the owner was
    // disabled meanwhile, and afterwards it is enabled again.
    ASSERT_TRUE(LoadWindow(second, first.Handle(), true));
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(first.Handle()));
}

TEST_F(LoadWindowTest, AWindowCanBeLoadedAgainAfterItWasDestroyed) {
    first.definition = {.place = {0, 0, 100, 100},
                        .visible = false,
                        .controls = {{.control = &edit, .name = L"编辑框1", .place = {1, 1, 50, 20}, .text = L"初始"}}};
    ASSERT_TRUE(LoadWindow(first));
    edit.SetText(L"改过");
    first.Destroy();
    // Destroying the window clears each control's handle. Loading again rebuilds the controls from
    // the definition, so the edit shows "初始" again, not "改过".
    EXPECT_EQ(edit.Handle(), nullptr);
    ASSERT_TRUE(LoadWindow(first));
    EXPECT_EQ(edit.Text(), std::wstring(L"初始"));
}

TEST_F(LoadWindowTest, WindowsTakeDoubleClicksAndFilesWhenTheyAskForThem) {
    std::vector<std::pair<std::wstring, size_t>> drops;
    // Only a window given onFilesDropped accepts files. Each drop hands the callback every path in
    // order; here the first path and the count are recorded.
    first.definition = {.place = {50, 50, 300, 200},
                        .visible = false,
                        .onFilesDropped = [&](const std::vector<std::wstring>& paths) {
                            drops.emplace_back(paths.front(), paths.size());
                        }};
    second.definition = {.place = {50, 50, 300, 200}, .visible = false};
    ASSERT_TRUE(LoadWindow(first));
    ASSERT_TRUE(LoadWindow(second));
    // Without CS_DBLCLKS a second press arrives as another WM_LBUTTONDOWN, never as WM_LBUTTONDBLCLK.
    EXPECT_NE(GetClassLongPtrW(first.Handle(), GCL_STYLE) & CS_DBLCLKS, 0u);
    // WS_EX_ACCEPTFILES is set only on first, the window with onFilesDropped.
    EXPECT_NE(GetWindowLongPtrW(first.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(GetWindowLongPtrW(second.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

    std::vector<std::wstring> messages;
    DialogSeam script;
    script.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        messages.push_back(text);
        return IDOK;
    };
    ScopedDialogSeam seam(script);
    SendMessageW(first.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\书\\长 篇.txt"})), 0);
    SendMessageW(first.Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({L"C:\\书", L"C:\\a.txt", L"C:\\b.txt"})), 0);
    SendMessageW(first.Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({L"C:\\Amélie的书 한국 😀\\𠀀传说.txt", L"C:\\a.txt"})), 0);
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0].first, std::wstring(L"C:\\书\\长 篇.txt"));
    EXPECT_EQ(drops[0].second, 1u);
    EXPECT_EQ(drops[1].first, std::wstring(L"C:\\书"));
    EXPECT_EQ(drops[1].second, 3u);
    EXPECT_EQ(drops[2].first, std::wstring(L"C:\\Amélie的书 한국 😀\\𠀀传说.txt"));
    EXPECT_EQ(drops[2].second, 2u);
    // No drop, including the one whose path is outside the Basic Multilingual Plane, made the
    // window show a message box.
    EXPECT_TRUE(messages.empty());
}

}  // namespace
