// More than one skinned top-level window at a time, as the tool windows opened from the main menu will
// be: a second window lives its whole life beside the main one without touching it, and the skin
// leaves alone whatever else subclasses a window.
#include "tests/win/GuiObjects.h"
#include "tests/win/skin/AttachTestWindows.h"

#include <commctrl.h>

namespace {

using namespace skintest;

constexpr int32_t kClose = 1;
// The panel's fill, 0xF6F6F8 as a COLORREF.
constexpr COLORREF kPanelFill = RGB(0xF8, 0xF6, 0xF6);

class SecondWindowTest : public SkinWindowTest {
protected:
    void SetUp() override {
        SkinWindowTest::SetUp();
        main_ = NewSkinnedWindow();
        engine_->SetStatusText(main_, std::wstring(L"主窗口"));
        GetWindowRect(main_, &mainRect_);
    }

    // The whole life of a second window: attached, drawn, dragged by its banner, sized, closed by its
    // close button.
    void LiveASecondWindow() {
        const HWND second = NewSkinnedWindow(300, 200);
        engine_->SetStatusText(second, std::wstring(L"第二个窗口"));
        ASSERT_NE(FrameOf(second), FrameOf(main_));
        ASSERT_NE(CacheDCOf(second), nullptr);
        EXPECT_EQ(GetPixel(CacheDCOf(second), 200, 150), kPanelFill);

        const int32_t dx = GetSystemMetrics(SM_CXDRAG) / 2 + 5;
        RECT before{};
        GetWindowRect(second, &before);
        SendMessageW(second, WM_LBUTTONDOWN, MK_LBUTTON, Point(200, 10));
        SendMessageW(second, WM_MOUSEMOVE, MK_LBUTTON, Point(200 + dx, 13));
        RECT moved{};
        GetWindowRect(second, &moved);
        EXPECT_EQ(moved.left - before.left, dx);
        EXPECT_EQ(moved.top - before.top, 3);
        EXPECT_EQ(CallsTo(second, WM_NCLBUTTONDOWN), 1) << "the caption move was asked of the second window";
        EXPECT_EQ(CallsTo(main_, WM_NCLBUTTONDOWN), 0);
        EXPECT_FALSE(Frame(main_).movePending);

        SetWindowPos(second, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Frame(second).composedWidth, 600);
        EXPECT_EQ(Frame(second).composedHeight, 400);
        EXPECT_EQ(SkinnedRecord(second)->Element(kClose).nLeft, 600 - 45);
        EXPECT_EQ(GetPixel(CacheDCOf(second), 500, 300), kPanelFill);

        const RECT close = *SkinnedRecord(second)->Element(kClose).rcHit;
        const POINT middle{(close.left + close.right) / 2, (close.top + close.bottom) / 2};
        SendMessageW(second, WM_LBUTTONDOWN, MK_LBUTTON, Point(middle.x, middle.y));
        SendMessageW(second, WM_LBUTTONUP, 0, Point(middle.x, middle.y));
        Pump();
        EXPECT_FALSE(IsWindow(second));
    }

    // The main window as it was before the second one came and went.
    void ExpectMainWindowUntouched() {
        ASSERT_NE(FrameOf(main_), nullptr);
        ASSERT_EQ(SkinnedFrames().size(), 1u);
        EXPECT_EQ(SkinnedFrames()[0], FrameOf(main_));
        RECT now{};
        GetWindowRect(main_, &now);
        EXPECT_TRUE(EqualRect(&now, &mainRect_));
        EXPECT_EQ(Frame(main_).composedWidth, 430);
        const SkinnedWindow& record = *SkinnedRecord(main_);
        EXPECT_EQ(record.hWnd, main_);
        EXPECT_EQ(record.Element(record.nStatusElement).Text, std::wstring(L"主窗口"));
        EXPECT_EQ(record.nHotElement, -1);
        EXPECT_EQ(record.nPressedElement, -1);
        ComposeFrame(main_, true);
        EXPECT_EQ(GetPixel(CacheDCOf(main_), 200, 150), kPanelFill);
    }

    HWND main_ = nullptr;
    RECT mainRect_{};
};

TEST_F(SecondWindowTest, LivesItsWholeLifeBesideTheMainWindow) {
    LiveASecondWindow();
    ExpectMainWindowUntouched();
}

TEST_F(SecondWindowTest, NoGuiObjectGrowsOverAHundredSecondWindows) {
    LiveASecondWindow();
    LiveASecondWindow();
    const DWORD gdiBefore = GdiObjectCount();
    const DWORD windowsBefore = ProcessWindowCount();
    const DWORD userBefore = UserObjectCount();
    for (int i = 0; i < 100 && !HasFatalFailure(); ++i) LiveASecondWindow();
    EXPECT_LE(GdiObjectCount(), gdiBefore);
    EXPECT_LE(ProcessWindowCount(), windowsBefore);
    EXPECT_LE(UserObjectCount(), userBefore);
    ExpectMainWindowUntouched();
}

// What reached a procedure subclassed above the skin.
int aboveMessages = 0;
bool aboveSawNcDestroy = false;

LRESULT CALLBACK AboveSubclass(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    ++aboveMessages;
    if (message == WM_NCDESTROY) {
        aboveSawNcDestroy = true;
        RemoveWindowSubclass(hWnd, AboveSubclass, id);
    }
    return DefSubclassProc(hWnd, message, wParam, lParam);
}

WNDPROC replacedProcedure = nullptr;

LRESULT CALLBACK AboveByReplacing(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++aboveMessages;
    if (message == WM_NCDESTROY) aboveSawNcDestroy = true;
    return CallWindowProcW(replacedProcedure, hWnd, message, wParam, lParam);
}

// The skin takes itself out of a window at WM_DESTROY; a procedure put on top of it later (either way
// there is of subclassing) must keep seeing the window's messages to the end.
TEST_F(SecondWindowTest, ASubclassAboveTheSkinKeepsItsMessagesWhenTheSkinGoes) {
    for (const bool bySetWindowSubclass : {true, false}) {
        SCOPED_TRACE(bySetWindowSubclass ? "SetWindowSubclass" : "a replaced window procedure");
        const HWND hWnd = NewSkinnedWindow(300, 200);
        if (bySetWindowSubclass) {
            ASSERT_TRUE(SetWindowSubclass(hWnd, AboveSubclass, 7, 0));
        } else {
            replacedProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AboveByReplacing)));
        }
        aboveMessages = 0;
        aboveSawNcDestroy = false;

        SendMessageW(hWnd, WM_NULL, 0, 0);
        EXPECT_EQ(aboveMessages, 1);
        ASSERT_NE(FrameOf(hWnd), nullptr);
        DestroyWindow(hWnd);
        EXPECT_TRUE(aboveSawNcDestroy) << "the last message still reached the procedure above the skin";
        EXPECT_EQ(CallsTo(hWnd, WM_NCDESTROY), 1) << "and the window's own procedure";
        ExpectMainWindowUntouched();
    }
}

}  // namespace
