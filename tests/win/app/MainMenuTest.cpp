// The main menu: its items and marks as the settings stand, and what choosing each item changes,
// through the caption button's handler with a scripted popup menu.
#include "app/App.h"
#include "app/MainMenu.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/SettingsStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One menu item as read back from a live menu, copied into plain values so the tests can check it
// after the popup callback returns.
struct Item {
    std::wstring text;
    UINT id = 0;
    bool checked = false;
    bool greyed = false;
    bool separator = false;
    HMENU submenu = nullptr;
};

// Reads every item of a menu by position into Item values. The 64-character buffer holds every
// label these tests use; a longer text would be cut at 63 characters.
std::vector<Item> Items(HMENU menu) {
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // The buffer starts zeroed, so a separator, which has no string, comes back as an empty
        // text.
        wchar_t text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 64;
        // TRUE makes the index a position rather than a command id. `info` is built afresh on each
        // pass because the call overwrites `cch` with the length it copied.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        items.push_back({text, info.wID, (info.fState & MFS_CHECKED) != 0, (info.fState & MFS_GRAYED) != 0,
                         (info.fType & MFT_SEPARATOR) != 0, info.hSubMenu});
    }
    return items;
}

// The texts of the items that carry a mark.
std::vector<std::wstring> Checked(const std::vector<Item>& items) {
    std::vector<std::wstring> texts;
    for (const Item& item : items) {
        if (item.checked) texts.push_back(item.text);
    }
    return texts;
}

// Runs the real App against a recording skin engine and an in-memory settings store. It replaces
// the popup-menu seam, so opening the menu records what would be shown and returns a scripted
// command instead of waiting for the user.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // App is held in an optional so that TearDown can destroy it before pumping pending
        // messages.
        app.emplace(recording.Engine(), &store);
        ASSERT_TRUE(app->Start());
        // The menu is read while it exists. `submenus` gets one entry for each item that has a
        // submenu, in menu order, so `submenus[0..3]` line up with `shown[0..3]`. The value
        // returned is the command taken as chosen, and 0 means nothing was chosen.
        popup.popupMenu = [this](HMENU menu, HWND, const RECT&) {
            shown = Items(menu);
            for (const Item& item : shown) {
                if (item.submenu) submenus.push_back(Items(item.submenu));
            }
            return choose;
        };
    }
    void TearDown() override {
        app.reset();
        PumpPending();
    }

    // Opens the menu as a click on its button does, and chooses command (0: Esc).
    void Open(UINT command) {
        choose = command;
        // Earlier captures are cleared so each test sees only this opening.
        shown.clear();
        submenus.clear();
        // The scripted popup is in place only for the length of this click.
        const ScopedDialogSeam seam(popup);
        MainWindow::MainMenuClicked(app->mainWindow.Handle());
    }

    MemorySettingsStore store;
    RecordingEngine recording;
    std::optional<App> app;
    // Holds the message boxes shown, which the tests read back through `messages` and
    // `messageTypes`.
    DialogScript dialogs;
    DialogSeam popup;
    UINT choose = 0;
    std::vector<Item> shown;
    std::vector<std::vector<Item>> submenus;
};

TEST_F(MainMenuTest, ItemsInOrderWithTheDefaultMarks) {
    Open(0);
    // There are twelve items: four submenus, two check items, one separator, four commands and the
    // contact item.
    ASSERT_EQ(shown.size(), 12u);
    const wchar_t* texts[] = {L"分割方式", L"文本命名", L"分割长度单位", L"输出编码", L"分割后打开保存文件夹",
                              L"替换前的原文件放入回收站", L"", L"章节目录…\tCtrl+L",
                              L"导出EPUB…", L"文本整理…", L"批量处理…", L"联系作者"};
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].text, texts[i]) << i;
    // These four are the only items with submenus, which is why exactly four submenus are
    // captured.
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(shown[i].submenu, nullptr) << i;
    EXPECT_TRUE(shown[6].separator);
    // By default the folder is not opened after a split, but originals are recycled before a
    // replace.
    EXPECT_FALSE(shown[4].checked);
    EXPECT_TRUE(shown[5].checked);

    ASSERT_EQ(submenus.size(), 4u);
    ASSERT_EQ(submenus[0].size(), 4u);
    const wchar_t* modes[] = {L"按大小（不切断字符）", L"按大小，在行尾断开", L"按章节", L"每章一个文本"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(submenus[0][i].text, modes[i]);
    ASSERT_EQ(submenus[1].size(), 2u);
    EXPECT_EQ(submenus[1][0].text, L"序号");
    EXPECT_EQ(submenus[1][1].text, L"序号+章名");
    // Comparing against a one-element vector also proves that no second item in the submenu is
    // marked.
    EXPECT_EQ(Checked(submenus[0]), std::vector<std::wstring>{L"按大小（不切断字符）"});
    EXPECT_EQ(Checked(submenus[1]), std::vector<std::wstring>{L"序号"});
    const wchar_t* units[] = {L"KB", L"字"};
    ASSERT_EQ(submenus[2].size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(submenus[2][i].text, units[i]);
    EXPECT_EQ(Checked(submenus[2]), std::vector<std::wstring>{L"KB"});
    const wchar_t* encodings[] = {L"不变（与原文件相同）", L"GBK", L"UTF-8", L"UTF-8（带BOM）", L"UTF-16 LE（带BOM）"};
    ASSERT_EQ(submenus[3].size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(submenus[3][i].text, encodings[i]);
    EXPECT_EQ(Checked(submenus[3]), std::vector<std::wstring>{L"不变（与原文件相同）"});
    // Nothing chosen: nothing changed, nothing written.
    EXPECT_TRUE(store.values.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainMenuTest, MarksFollowTheSettings) {
    struct Case {
        SplitChoice split;
        bool openFolder, recycle;
        const wchar_t* mode;
        const wchar_t* naming;
        bool headingNamesGreyed;
    };
    // Each case sets the settings directly on the app and then checks that the marks, and the
    // greying of the heading-based naming, follow them.
    const Case cases[] = {
        {{SplitMode::BySizeAtLineEnds, PieceNaming::Number}, true, false, L"按大小，在行尾断开", L"序号", true},
        {{SplitMode::ByChapters, PieceNaming::NumberAndHeading}, false, true, L"按章节", L"序号+章名", false},
        {{SplitMode::OneChapterEach, PieceNaming::Number}, true, true, L"每章一个文本", L"序号", false},
        // Pieces of a size mode have no heading: 序号 applies, the naming chosen waits for a chapter mode.
        {{SplitMode::BySize, PieceNaming::NumberAndHeading}, false, false, L"按大小（不切断字符）", L"序号", true},
    };
    for (const Case& c : cases) {
        app->Settings().split = c.split;
        app->Settings().openFolderAfterSplit = c.openFolder;
        app->Settings().recycleBeforeReplace = c.recycle;
        Open(0);
        ASSERT_EQ(submenus.size(), 4u);
        EXPECT_EQ(Checked(submenus[0]), std::vector<std::wstring>{c.mode});
        EXPECT_EQ(Checked(submenus[1]), std::vector<std::wstring>{c.naming});
        // Naming by heading is greyed only in the two size modes. Numbering alone is never greyed.
        EXPECT_EQ(submenus[1][1].greyed, c.headingNamesGreyed) << c.mode;
        EXPECT_FALSE(submenus[1][0].greyed);
        EXPECT_EQ(shown[4].checked, c.openFolder);
        EXPECT_EQ(shown[5].checked, c.recycle);
    }
}

TEST_F(MainMenuTest, ChoosingAnItemChangesTheChoiceAndWritesIt) {
    // Each pick starts from the chapter mode with plain numbers, both options on.
    struct Case {
        UINT command;
        uint32_t mode, naming, openFolder, recycle;
    };
    // Each case gives a command and the four numbers expected in the store. For example,
    // `MENU_NAMING_FIRST + 1` from the chapter baseline stores mode 2 (ByChapters is untouched)
    // and naming 1, and both options stay 1.
    const Case cases[] = {
        {MENU_SPLIT_MODE_FIRST + 0, 0, 0, 1, 1},    {MENU_SPLIT_MODE_FIRST + 1, 1, 0, 1, 1},
        {MENU_SPLIT_MODE_FIRST + 3, 3, 0, 1, 1},    {MENU_NAMING_FIRST + 1, 2, 1, 1, 1},
        {MENU_OPEN_FOLDER_AFTER_SPLIT, 2, 0, 0, 1}, {MENU_RECYCLE_BEFORE_REPLACE, 2, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // Resetting to defaults and clearing the store means every value read comes only from this
        // pick. Recycling is already on by default.
        app->Settings() = AppSettings{};
        app->Settings().split = {SplitMode::ByChapters, PieceNaming::Number};
        app->Settings().openFolderAfterSplit = true;
        store.values.clear();
        Open(c.command);
        // Every pick writes all four numbers, not just the one it changes. The `value_or(99)`
        // makes an unwritten key fail visibly.
        EXPECT_EQ(store.ReadNumber(L"SplitMode").value_or(99), c.mode) << c.command;
        EXPECT_EQ(store.ReadNumber(L"PieceNaming").value_or(99), c.naming) << c.command;
        EXPECT_EQ(store.ReadNumber(L"OpenFolderAfterSplit").value_or(99), c.openFolder) << c.command;
        EXPECT_EQ(store.ReadNumber(L"RecycleBeforeReplace").value_or(99), c.recycle) << c.command;
    }
    // The mark moves with the choice.
    Open(MENU_SPLIT_MODE_FIRST + 1);
    Open(0);
    EXPECT_EQ(Checked(submenus[0]), std::vector<std::wstring>{L"按大小，在行尾断开"});
    // A check item toggles each time it is chosen (it is on from the last case).
    Open(MENU_OPEN_FOLDER_AFTER_SPLIT);
    EXPECT_EQ(store.ReadNumber(L"OpenFolderAfterSplit").value_or(99), 0u);
    Open(MENU_OPEN_FOLDER_AFTER_SPLIT);
    EXPECT_EQ(store.ReadNumber(L"OpenFolderAfterSplit").value_or(99), 1u);
}

TEST_F(MainMenuTest, TheSizeUnitAndThePiecesEncodingAreChosenAndWritten) {
    struct Case {
        UINT command;
        uint32_t unit, encoding;
        const wchar_t* unitMark;
        const wchar_t* encodingMark;
    };
    // Each case starts from defaults, unit KB (0) and encoding unchanged (0), so only the chosen
    // submenu's number moves.
    const Case cases[] = {
        {MENU_SIZE_UNIT_FIRST + 1, 1, 0, L"字", L"不变（与原文件相同）"},
        {MENU_SIZE_UNIT_FIRST + 0, 0, 0, L"KB", L"不变（与原文件相同）"},
        {MENU_PIECE_ENCODING_FIRST + 1, 0, 1, L"KB", L"GBK"},
        {MENU_PIECE_ENCODING_FIRST + 2, 0, 2, L"KB", L"UTF-8"},
        {MENU_PIECE_ENCODING_FIRST + 3, 0, 3, L"KB", L"UTF-8（带BOM）"},
        {MENU_PIECE_ENCODING_FIRST + 4, 0, 4, L"KB", L"UTF-16 LE（带BOM）"},
        {MENU_PIECE_ENCODING_FIRST + 0, 0, 0, L"KB", L"不变（与原文件相同）"},
    };
    for (const Case& c : cases) {
        app->Settings() = AppSettings{};
        store.values.clear();
        Open(c.command);
        EXPECT_EQ(store.ReadNumber(L"PieceSizeUnit").value_or(99), c.unit) << c.command;
        EXPECT_EQ(store.ReadNumber(L"PieceEncoding").value_or(99), c.encoding) << c.command;
        // The mode and the naming stay.
        EXPECT_EQ(store.ReadNumber(L"SplitMode").value_or(99), 0u) << c.command;
        Open(0);
        ASSERT_EQ(submenus.size(), 4u);
        EXPECT_EQ(Checked(submenus[2]), std::vector<std::wstring>{c.unitMark});
        EXPECT_EQ(Checked(submenus[3]), std::vector<std::wstring>{c.encodingMark});
        // The unit after the split page's size box follows.
        EXPECT_EQ(app->splitPage.透明标签4.Caption(), c.unit == 1 ? L"字" : L"KB（1M=1024KB）");
    }
}

TEST_F(MainMenuTest, ContactAuthorShowsTheContactAndChangesNothing) {
    // This item opens a single task-modal OK message and writes no setting.
    Open(MENU_CONTACT_AUTHOR);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], std::wstring(L"QQ731965408"));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OK | MB_TASKMODAL));
    EXPECT_TRUE(store.values.empty());
}

}  // namespace
