// Tab and Shift+Tab move between a loaded window's controls in the program's message loop.
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Controls.h"
#include "toolkit/MessageLoop.h"

#include <gtest/gtest.h>

namespace {

// Get/SetKeyboardState work on the calling thread's key-state array, which GetKeyState reads. A
// posted Tab is then taken as Shift+Tab without touching the physical keyboard. Bit 0x80 marks a
// key as down.
void SetShift(bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST(KeyboardTest, TabAndShiftTabMoveBetweenControlsInTableOrder) {
    // Messages left from earlier tests are cleared first, so the first tick of the timer starts
    // the script.
    PumpPending();
    TestWindow window;
    EditBox first;
    PictureButton button;
    EditBox last;
    Timer step;
    window.definition = {.place = {100, 100, 300, 150},
                         .controls = {{.control = &first, .name = L"编辑框1", .place = {5, 5, 80, 20}},
                                      {.control = &button, .name = L"按钮1", .place = {90, 5, 60, 20}, .text = L"浏览"},
                                      {.control = &last, .name = L"编辑框2", .place = {155, 5, 80, 20}},
                                      {.control = &step, .name = L"时钟1", .interval = 1}}};
    HWND seen[3] = {};
    int round = 0;
    // Keys posted now are handled before the next tick, since timers come only when the queue is empty.
    step.onTick = [&] {
        HWND focus = GetFocus();
        // Round 0 focuses the first box and posts Tab. Rounds 1 and 2 record where focus went and
        // post Tab, then Shift+Tab. Round 3 releases Shift, records, and destroys the window,
        // which ends RunMessageLoop.
        switch (round++) {
        case 0:
            SetFocus(first.Handle());
            PostMessageW(first.Handle(), WM_KEYDOWN, VK_TAB, 1);
            return;
        case 1:
            seen[0] = focus;
            PostMessageW(focus, WM_KEYDOWN, VK_TAB, 1);
            return;
        case 2:
            seen[1] = focus;
            SetShift(true);
            PostMessageW(focus, WM_KEYDOWN, VK_TAB, 1);
            return;
        default:
            SetShift(false);
            seen[2] = focus;
            window.Destroy();
        }
    };
    ASSERT_TRUE(LoadWindow(window));
    // The handles are kept before the loop, because destroying the window clears them, as
    // AWindowCanBeLoadedAgainAfterItWasDestroyed shows.
    const HWND buttonHandle = button.Handle();
    const HWND lastHandle = last.Handle();
    // The window is brought to the foreground so SetFocus and the posted keys reach it.
    SetForegroundWindow(window.Handle());
    RunMessageLoop();
    EXPECT_EQ(seen[0], buttonHandle);
    EXPECT_EQ(seen[1], lastHandle);
    EXPECT_EQ(seen[2], buttonHandle);
}

}  // namespace
