// The main window's creation handler and the caption buttons' messages.
#include "app/App.h"
#include "app/MainMenu.h"
#include "resources/embedded/EmbeddedData.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/DialogSeam.h"

#include <gtest/gtest.h>

namespace {

// Starts the app against the recording engine and asserts exactly eight engine calls before
// reading them by index. The order checked is attach, the two caption-button handlers, the status
// text, three AddPage calls and SelectPage.
TEST(StartupTest, MainWindowIsFramedPagedAndSelectedInOrder) {
    RecordingEngine recording;
    App app(recording.Engine(), nullptr);
    ASSERT_TRUE(app.Start());
    HWND h = GetWindowHandle(app.mainWindow);
    const auto& calls = RecordingEngine::calls;
    ASSERT_EQ(calls.size(), 8u);

    EXPECT_EQ(calls[0].operation, "Attach");
    EXPECT_EQ(calls[0].hWnd, h);
    // bannerHeight and statusHeight not given; the five boxes and buttons given as 1; no minimum size.
    const bool given[] = {false, false, true, true, true, true, true, false, false};
    // All nine attach options are checked for whether they were given. Only the given ones,
    // indices 2 to 6, carry a value to compare, and each must be 1.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(calls[0].options[i].given, given[i]) << L"option " << i;
        if (given[i]) {
            EXPECT_EQ(calls[0].options[i].value, 1) << L"option " << i;
        }
    }
    EXPECT_EQ(calls[1].operation, "SetMainMenuClickHandler");
    // The handler is compared by address, so the engine must receive the static MainWindow routine
    // itself.
    EXPECT_EQ(calls[1].routine, &MainWindow::MainMenuClicked);
    EXPECT_EQ(calls[2].operation, "SetHelpClickHandler");
    EXPECT_EQ(calls[2].routine, &MainWindow::HelpClicked);
    EXPECT_EQ(calls[3].operation, "SetStatusText");
    EXPECT_EQ(calls[3].text, std::wstring(L"TarnelTXT切割器，拇指一族必备利器                作者 ：Quenric"));

    const wchar_t* names[] = {L"文本切割", L"文本替换", L"皮肤设置"};
    const Window* pages[] = {&app.splitPage, &app.replacePage, &app.skinPage};
    // Calls 4, 5 and 6 add the split, replace and skin pages in that order. Each carries the main
    // window's handle and its page's own window handle, which must already exist when the page is
    // added.
    for (size_t i = 0; i < 3; ++i) {
        const EngineCall& add = calls[4 + i];
        EXPECT_EQ(add.operation, "AddPage");
        EXPECT_EQ(add.hWnd, h);
        EXPECT_EQ(add.text, std::wstring(names[i]));
        EXPECT_EQ(add.iconSize, 4286);
        EXPECT_TRUE(add.pageGiven);
        EXPECT_EQ(add.page, pages[i]->Handle());
        EXPECT_NE(add.page, nullptr);
    }
    // SelectPage names the page by the same text as the first AddPage, so the split page is the
    // one shown.
    EXPECT_EQ(calls[7].operation, "SelectPage");
    EXPECT_EQ(calls[7].text, std::wstring(L"文本切割"));

    // The window itself: no frame of its own, the boxes the engine will draw, 430 x 305 at (50, 50).
    RECT rect;
    // GetWindowRect is in screen coordinates, so (50, 50) is the window's place on the screen; the
    // sizes are right minus left and bottom minus top.
    GetWindowRect(h, &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 430);
    EXPECT_EQ(rect.bottom - rect.top, 305);
    EXPECT_EQ(WideText(h), L"TarnelTXT分割器 V2.0");
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    // The window carries no system caption, yet it keeps the minimise and maximise boxes and the
    // system menu.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
}

// Both caption-button handlers must show their text through the dialog seam. The scripted message
// box records each call instead of opening a window, and answers IDOK.
TEST(StartupTest, CaptionButtonsShowTheirMessages) {
    std::vector<std::wstring> texts;
    std::vector<std::wstring> titles;
    std::vector<UINT> types;
    DialogSeam script;
    script.messageBox = [&](HWND, const std::wstring& text, const std::wstring& title, UINT type) {
        texts.push_back(text);
        titles.push_back(title);
        types.push_back(type);
        return IDOK;
    };
    // The main menu's last item, 联系作者, shows what the button alone showed before.
    script.popupMenu = [](HMENU, HWND, const RECT&) { return static_cast<UINT>(MENU_CONTACT_AUTHOR); };
    // The seam is installed before the app starts and lasts to the end of the test, so every
    // message box and popup menu asked for here goes to the script.
    ScopedDialogSeam seam(script);
    RecordingEngine recording;
    App app(recording.Engine(), nullptr);
    ASSERT_TRUE(app.Start());
    // As the engine calls them, told the window whose caption button was clicked.
    MainWindow::MainMenuClicked(app.mainWindow.Handle());
    MainWindow::HelpClicked(app.mainWindow.Handle());
    // One message per click, in click order: the main menu's comes first, then help's.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"QQ731965408");
    EXPECT_EQ(texts[1], L"作者 ：Quenric");
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(titles[i], L"信息：");
        // Both messages share one title and the type MB_OK | MB_TASKMODAL.
        EXPECT_EQ(types[i], static_cast<UINT>(MB_OK | MB_TASKMODAL));
    }
}

}  // namespace
