// Files that reach the program from outside its dialogs: a file named on the command line, and real
// WM_DROPFILES messages on the main window hosted by the real skin engine, page by page. Also the keys
// that the whole program answers: the page keys, Enter on a button, the system menu.
#include "app/App.h"
#include "app/IncomingFiles.h"
#include "tests/win/app/TestContext.h"
#include "skin/SkinResources.h"
#include "skin/SkinEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/LoadedWindows.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A 2 x 2 24-bit bitmap file, bottom-up, each row padded to 8 bytes.
std::string TinyBitmap() {
    const unsigned char bytes[] = {
        'B', 'M', 70,  0, 0,    0,    0, 0, 0,    0,    54, 0, 0, 0,                     // file header
        40,  0,   0,   0, 2,    0,    0, 0, 2,    0,    0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header
        16,  0,   0,   0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,
        0,   0,   255, 0, 0,    255,  0, 0,  // two red pixels
        0,   0,   255, 0, 0,    255,  0, 0,
    };
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadWindow(splitPage)); }
    void TearDown() override {
        splitPage.Destroy();
        PumpPending();
    }

    // Opens the command line's paths as the application does, recording what reached the batch window.
    void Open(const std::wstring& commandLine) {
        OpenCommandLineFile(splitPage, commandLine.c_str(), [this](const auto& paths) { batches.push_back(paths); });
    }

    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    SplitPage splitPage{context};
    std::vector<std::vector<std::filesystem::path>> batches;
};

TEST_F(CommandLineTest, AQuotedPathInAnyScriptIsChosenAsTheFirstBrowseWould) {
    // Spaces, Chinese, and names GBK cannot hold: accents, Hangul, an emoji, 𠀀 past the basic plane.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"长 篇 小说.txt", L"长 篇 小说"},
        {L"Amélie的书 한국 😀\\𠀀传说.txt", L"𠀀传说"},
    };
    std::filesystem::create_directory(folder.Wide(L"Amélie的书 한국 😀"));
    for (const auto& [name, base] : cases) {
        folder.Put(name, GbkBytes(L"第一章 abc"));
        Open(L"\"C:\\Program Files\\TarnelTXT\\TarnelTXT.exe\" \"" + folder.Wide(name) + L"\"");
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.openDialogs, 0);
        const std::wstring path = folder.Wide(name);
        EXPECT_EQ(splitPage.打开路径编辑框.Text(), path);
        EXPECT_EQ(splitPage.保存路径编辑框.Text(), path.substr(0, path.rfind(L'\\') + 1));
        EXPECT_EQ(splitPage.命名编辑框.Text(), base);
    }
}

TEST_F(CommandLineTest, AnUnquotedPathWithoutSpacesIsTakenToo) {
    folder.Put(L"长篇.txt", "x");
    Open(L"TarnelTXT.exe " + folder.Wide(L"长篇.txt"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(splitPage.命名编辑框.Text(), std::wstring(L"长篇"));
}

TEST_F(CommandLineTest, NothingThatNamesAFileIsSaidAndNothingIsChosen) {
    folder.Put(L"长 篇.txt", "x");
    const std::wstring unquoted = L"TarnelTXT.exe " + folder.Wide(L"长 篇.txt");
    const std::wstring missing = L"TarnelTXT.exe \"" + folder.Wide(L"没有.txt") + L"\"";
    const struct {
        std::wstring commandLine;
        std::wstring message;  // empty: none
    } cases[] = {
        {L"TarnelTXT.exe", std::wstring()},
        {L"\"TarnelTXT.exe\"  ", std::wstring()},
        {unquoted, L"给出的文件都不存在（带空格的路径请加引号），程序没有打开任何文件：\n" + folder.Wide(L"长") + L"\n篇.txt"},
        {missing, L"没有这个文件，程序没有打开任何文件：" + folder.Wide(L"没有.txt")},
    };
    for (const auto& [commandLine, message] : cases) {
        SCOPED_TRACE(testing::Message() << commandLine);
        dialogs.messages.clear();
        Open(commandLine);
        if (message.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0], message);
            EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OK | MB_TASKMODAL));
        }
        EXPECT_TRUE(splitPage.打开路径编辑框.Text().empty());
    }
    EXPECT_TRUE(batches.empty());
}

TEST_F(CommandLineTest, SeveralFilesOrAFolderGoToTheBatchWindow) {
    folder.Put(L"甲.txt", "x");
    folder.Put(L"乙 篇.txt", "y");
    Open(L"TarnelTXT.exe " + folder.Wide(L"甲.txt") + L" \"" + folder.Wide(L"乙 篇.txt") + L"\"");
    Open(L"TarnelTXT.exe \"" + folder.Wide() + L"\"");
    // One that names nothing goes along: the batch window says so.
    Open(L"TarnelTXT.exe " + folder.Wide(L"甲.txt") + L" " + folder.Wide(L"没有.txt"));
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0], (std::vector<std::filesystem::path>{folder.Wide(L"甲.txt"), folder.Wide(L"乙 篇.txt")}));
    EXPECT_EQ(batches[1], std::vector<std::filesystem::path>{folder.Wide()});
    EXPECT_EQ(batches[2], (std::vector<std::filesystem::path>{folder.Wide(L"甲.txt"), folder.Wide(L"没有.txt")}));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(splitPage.打开路径编辑框.Text().empty());
}

// The real program: the skin engine hosts the pages in the main window.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool started = [] {
            StartSkinEngine();
            return true;
        }();
        (void)started;
        engine_ = new SkinEngine;
        app_.emplace(*engine_, nullptr);
        ASSERT_TRUE(app_->Start());
        main_ = GetWindowHandle(app_->mainWindow);
        SetForegroundWindow(main_);
        PumpProgram();
    }
    void TearDown() override {
        SetKeys(false, false);
        engine_->SetSkinColor(0xD2B30E);
        app_.reset();
        PumpPending();
        delete engine_;
    }

    // Dispatches what is queued the way the program's own loop does (page keys, dialog keys).
    static void PumpProgram() {
        MSG msg;
        for (int i = 0; i < 300 && PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            if (msg.message == WM_QUIT) {
                PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
                continue;
            }
            PumpMessage(msg);
        }
    }

    static void SetKeys(bool control, bool shift) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    // A key pressed while the focus is where it is.
    static void Press(WPARAM key, bool control = false, bool shift = false, LPARAM flags = 1) {
        SetKeys(control, shift);
        PostMessageW(GetFocus(), WM_KEYDOWN, key, flags);
        PumpProgram();
        SetKeys(false, false);
    }

    // A drop as the shell makes it, received by the main window unless a target is named.
    void Drop(const std::vector<std::wstring>& paths, HWND target = nullptr) {
        HGLOBAL memory = MakeDrop(paths, {200, 150});
        SendMessageW(target ? target : main_, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    }

    static bool Shown(const Window& page) { return IsWindowVisible(page.Handle()) != FALSE; }

    HWND main_ = nullptr;
    SkinEngine* engine_ = nullptr;
    std::optional<App> app_;
    TestFolder folder;
    DialogScript dialogs;
};

BOOL CALLBACK CollectAcceptingFiles(HWND hWnd, LPARAM found) {
    if (GetWindowLongPtrW(hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(hWnd);
    }
    return TRUE;
}

TEST_F(MainWindowTest, DropsAnywhereReachTheMainWindow) {
    // The shell gives a drop to the window under the cursor or its nearest ancestor accepting files:
    // only the main window accepts them, so every control, page and frame part passes the drop to it.
    EXPECT_NE(GetWindowLongPtrW(main_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    std::vector<HWND> accepting;
    EnumChildWindows(main_, CollectAcceptingFiles, reinterpret_cast<LPARAM>(&accepting));
    EXPECT_TRUE(accepting.empty());
    EXPECT_TRUE(IsChild(main_, app_->splitPage.分割长度编辑框.Handle()));
}

TEST_F(MainWindowTest, EachPageTakesADroppedFileAsItsOwnOpenWould) {
    folder.Put(L"长篇.txt", GbkBytes(L"第一章 天下大势"));
    folder.Put(L"另一篇.txt", GbkBytes(L"第二章"));
    folder.Put(L"替换.txt", GbkBytes(L"甲乙丙"));
    folder.Put(L"图片.bmp", TinyBitmap());
    std::filesystem::create_directories(folder.Wide(L"输出"));
    ASSERT_TRUE(Shown(app_->splitPage));

    Drop({folder.Wide(L"长篇.txt")});
    EXPECT_EQ(app_->splitPage.打开路径编辑框.Text(), folder.Wide(L"长篇.txt"));
    EXPECT_EQ(app_->splitPage.命名编辑框.Text(), std::wstring(L"长篇"));

    // Several files, or a folder, go to the 批量处理 window; the chosen file stays.
    Drop({folder.Wide(L"另一篇.txt"), folder.Wide(L"长篇.txt")});
    ASSERT_TRUE(app_->batchWindow.IsLoaded());
    EXPECT_TRUE(Shown(app_->batchWindow));
    ASSERT_EQ(app_->batchWindow.Rows().size(), 2u);
    EXPECT_EQ(app_->batchWindow.Rows()[0].file.path, std::filesystem::path(folder.Wide(L"另一篇.txt")));
    Drop({folder.Wide(L"输出")});
    Drop({folder.Wide()});
    EXPECT_EQ(app_->batchWindow.Rows().size(), 3u) << "the folder adds its one text not listed yet";
    EXPECT_EQ(app_->splitPage.打开路径编辑框.Text(), folder.Wide(L"长篇.txt"));
    EXPECT_TRUE(dialogs.messages.empty());

    engine_->SelectPage(main_, L"文本替换");
    Drop({folder.Wide(L"替换.txt")});
    EXPECT_EQ(app_->replacePage.openedPath, folder.Wide(L"替换.txt"));
    EXPECT_EQ(app_->replacePage.编辑框3.Text(), std::wstring(L"甲乙丙"));

    engine_->SelectPage(main_, L"皮肤设置");
    Drop({folder.Wide(L"图片.bmp")});
    EXPECT_NE(Resources().picture.Get(), nullptr);
    EXPECT_EQ(Resources().pictureWidth, 2);
    EXPECT_EQ(Resources().pictureColor, RGB(255, 0, 0));
    EXPECT_TRUE(dialogs.messages.empty());
    // The split page was left alone all along.
    EXPECT_EQ(app_->splitPage.打开路径编辑框.Text(), folder.Wide(L"长篇.txt"));
}

TEST_F(MainWindowTest, PageKeysSwitchPagesFromAnyControlAndFocusTheNewPage) {
    SetFocus(app_->splitPage.分割长度编辑框.Handle());
    ASSERT_EQ(GetFocus(), app_->splitPage.分割长度编辑框.Handle());

    Press(VK_TAB, true);
    EXPECT_TRUE(Shown(app_->replacePage));
    EXPECT_FALSE(Shown(app_->splitPage));
    EXPECT_EQ(GetFocus(), app_->replacePage.编辑框1.Handle());
    Press(VK_NEXT, true);
    EXPECT_TRUE(Shown(app_->skinPage));
    Press(VK_TAB, true, true);
    EXPECT_TRUE(Shown(app_->replacePage));
    Press(VK_PRIOR, true);
    EXPECT_TRUE(Shown(app_->splitPage));
    EXPECT_EQ(GetFocus(), app_->splitPage.打开路径编辑框.Handle());
    // The edit box never saw the keys as a Tab of its own.
    EXPECT_EQ(WideText(app_->splitPage.打开路径编辑框.Handle()), L"");
}

TEST_F(MainWindowTest, EnterPressesTheFocusedButtonOnce) {
    SetFocus(app_->splitPage.分割按钮.Handle());
    ASSERT_EQ(GetFocus(), app_->splitPage.分割按钮.Handle());
    // Held down, the key repeats with bit 30 set: no second press.
    Press(VK_RETURN, false, false, 1 | (1 << 30));
    EXPECT_TRUE(dialogs.messages.empty());
    Press(VK_RETURN);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], std::wstring(L"请选择一个文本来分割"));
    // Tab still moves on from the button.
    Press(VK_TAB);
    EXPECT_NE(GetFocus(), app_->splitPage.分割按钮.Handle());
}

TEST_F(MainWindowTest, FocusComesBackToTheControlThatHadItWhenTheWindowWasLeft) {
    // A message box takes the activation while the button pressed by keyboard has the focus.
    SetFocus(app_->splitPage.分割按钮.Handle());
    SendMessageW(main_, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(main_);
    EXPECT_EQ(GetFocus(), app_->splitPage.分割按钮.Handle());
    // A control no longer shown gives way to the first control that is.
    SendMessageW(main_, WM_ACTIVATE, WA_INACTIVE, 0);
    engine_->SelectPage(main_, L"文本替换");
    SetFocus(main_);
    EXPECT_EQ(GetFocus(), app_->replacePage.编辑框1.Handle());
}

TEST_F(MainWindowTest, TheSystemMenuOffersTheFrameCommands) {
    const HMENU menu = GetSystemMenu(main_, FALSE);
    ASSERT_NE(menu, nullptr);
    // The menu's items are enabled as the window's state allows when it opens.
    SendMessageW(main_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    for (UINT command : {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}) {
        const UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
        ASSERT_NE(state, static_cast<UINT>(-1)) << std::hex << command;
        EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED), 0u) << std::hex << command;
    }

    // Alt+Space from a control opens it: the popup shows, and is closed again.
    static HWND shownMenu;
    shownMenu = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        const HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup && IsWindowVisible(popup)) shownMenu = popup;
        EndMenu();
    });
    SetFocus(app_->splitPage.打开路径编辑框.Handle());
    PostMessageW(GetFocus(), WM_SYSCHAR, VK_SPACE, 1 | KF_ALTDOWN << 16);
    PumpProgram();
    KillTimer(nullptr, timer);
    EXPECT_NE(shownMenu, nullptr);
}

}  // namespace
