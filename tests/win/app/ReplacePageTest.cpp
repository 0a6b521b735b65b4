// ReplacePage's two buttons with scripted dialogs and real files: opening a text, replacing in it
// and writing it back.
#include "app/AppState.h"
#include "app/ReplaceHandlers.h"
#include "app/ReplacePage.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

class ReplacePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        replaceFilePath = ByteText();
        replaceText = ByteText();
        ASSERT_TRUE(LoadWindow(page));
    }
    void TearDown() override {
        page.Destroy();
        replaceFilePath = ByteText();
        replaceText = ByteText();
    }

    void Open(const std::wstring& name) {
        dialogs.chosenFile = folder.Wide(name);
        OnOpenTextClick(page);
    }
    void Replace(const char* find, const char* with, bool removeSpaces = false) {
        page.编辑框1.SetText(find);
        page.编辑框2.SetText(with);
        page.选择框1.SetChecked(removeSpaces);
        OnReplaceClick(page);
    }

    TestFolder folder;
    DialogScript dialogs;
    ReplacePage page;
};

TEST_F(ReplacePageTest, OpeningTakesTheWholeTextAndShowsTheName) {
    folder.Put(L"长篇.txt", "第一章\r\nabc\x1A" "after");
    Open(L"长篇.txt");
    EXPECT_EQ(page.通用对话框1.Filter(), ByteText("文本文件|"));
    EXPECT_EQ(replaceFilePath, folder.Gbk(L"长篇.txt"));
    EXPECT_EQ(page.标签3.Caption(), ByteText("长篇"));
    // Only the zero byte ends a text here: 0x1A is an ordinary byte.
    EXPECT_EQ(replaceText, ByteText("第一章\r\nabc\x1A" "after"));
    EXPECT_EQ(page.编辑框3.Text(), replaceText);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReplacePageTest, CaptionIsTheNameWithoutItsLastExtension) {
    const std::pair<std::wstring, const char*> cases[] = {
        {L"a.b.txt", "a.b"}, {L"README", ""}, {L"乗乗.txt", "乗乗"}};
    for (const auto& [file, caption] : cases) {
        folder.Put(file, "x");
        Open(file);
        EXPECT_EQ(page.标签3.Caption(), ByteText(caption));
    }
}

TEST_F(ReplacePageTest, CancellingTheOpenDialogKeepsFileCaptionAndText) {
    folder.Put(L"a.txt", "keep me");
    Open(L"a.txt");
    dialogs.chosenFile.reset();
    OnOpenTextClick(page);
    EXPECT_EQ(replaceFilePath, folder.Gbk(L"a.txt"));
    EXPECT_EQ(page.标签3.Caption(), ByteText("a"));
    EXPECT_EQ(replaceText, ByteText("keep me"));
    EXPECT_EQ(page.编辑框3.Text(), ByteText("keep me"));
}

TEST_F(ReplacePageTest, ReplacesLettersWithoutCaseAndWritesBack) {
    folder.Put(L"a.txt", "aBcABab");
    Open(L"a.txt");
    Replace("ab", "X");
    EXPECT_EQ(folder.Get(L"a.txt"), "XcXX");
    EXPECT_EQ(page.编辑框3.Text(), ByteText("XcXX"));
    EXPECT_TRUE(dialogs.messages.empty());
    // A second press works on the replaced text.
    Replace("xx", "Y");
    EXPECT_EQ(folder.Get(L"a.txt"), "XcY");
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"a.txt"});
}

TEST_F(ReplacePageTest, ChineseFindTextsMatchWholeCharactersOnly) {
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        const char* expected;
    };
    const Case cases[] = {
        {"中文中文", "形", "X", "中文中文"},  // 形 is the middle two bytes of 中文
        {"中文中文", "文", "字", "中字中字"},
        {"癮a", "a", "X", "癮X"},              // 癮 is B0 61: its second byte is "a"
        {"丄乤", "乤", "X", "丄X"},            // 81 41 and 81 61: not the same letter in two cases
    };
    for (const Case& c : cases) {
        folder.Put(L"c.txt", c.text);
        Open(L"c.txt");
        Replace(c.find, c.with);
        EXPECT_EQ(folder.Get(L"c.txt"), c.expected) << c.find;
    }
}

TEST_F(ReplacePageTest, RemovingSpacesKeepsLineBreaksAndEmptyLines) {
    folder.Put(L"s.txt", "a b\r\n  \r\n中\xA1\xA1文\tz");
    Open(L"s.txt");
    Replace("", "", true);
    EXPECT_EQ(folder.Get(L"s.txt"), "ab\r\n\r\n中文\tz");
    EXPECT_EQ(page.选择框1.Caption(), ByteText("删除空行"));
}

TEST_F(ReplacePageTest, ReadOnlyFileIsReportedAndKeptWhole) {
    folder.Put(L"ro.txt", "abab");
    folder.MakeReadOnly(L"ro.txt");
    Open(L"ro.txt");
    Replace("ab", "X");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "无法写入文件（可能是只读文件或正被其他程序使用），文件保持原样：" + folder.Gbk(L"ro.txt"));
    EXPECT_EQ(folder.Get(L"ro.txt"), "abab");
    EXPECT_EQ(page.编辑框3.Text(), ByteText("abab"));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"ro.txt"});
    EXPECT_NE(GetFileAttributesW(folder.Wide(L"ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ReplacePageTest, WriteBackKeepsTheFilesAttributes) {
    folder.Put(L"h.txt", "abab");
    SetFileAttributesW(folder.Wide(L"h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    Open(L"h.txt");
    Replace("ab", "X");
    EXPECT_EQ(folder.Get(L"h.txt"), "XX");
    EXPECT_NE(GetFileAttributesW(folder.Wide(L"h.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(ReplacePageTest, AFileLockedByAnotherProgramIsReportedAndKeptWhole) {
    folder.Put(L"locked.txt", "abab");
    Open(L"locked.txt");
    HANDLE other = CreateFileW(folder.Wide(L"locked.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Replace("ab", "X");
    CloseHandle(other);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(folder.Get(L"locked.txt"), "abab");
    EXPECT_EQ(page.编辑框3.Text(), ByteText("abab"));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"locked.txt"});
}

TEST_F(ReplacePageTest, FilesHoldingZeroBytesAreRefusedAndNeverWritten) {
    const std::string utf16 = "\xFF\xFE" "a\0b\0"s;
    folder.Put(L"a.txt", "other file");
    Open(L"a.txt");
    folder.Put(L"u16.txt", utf16);
    Open(L"u16.txt");
    EXPECT_EQ(dialogs.messages,
              std::vector<ByteText>{"此文件含有零字节（例如UTF-16编码的文本），替换后写回会截断并毁坏它，因此不能打开。"});
    EXPECT_EQ(page.标签3.Caption(), ByteText(""));
    EXPECT_EQ(page.编辑框3.Text(), ByteText(""));

    // Replacing now writes to neither file.
    Replace("a", "X");
    EXPECT_EQ(dialogs.messages.back(), ByteText("请先打开一个文本"));
    EXPECT_EQ(folder.Get(L"u16.txt"), utf16);
    EXPECT_EQ(folder.Get(L"a.txt"), "other file");
}

TEST_F(ReplacePageTest, ReplacingWithoutAFileWritesNothing) {
    Replace("a", "X");
    EXPECT_EQ(dialogs.messages, std::vector<ByteText>{"请先打开一个文本"});
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(ReplacePageTest, ALargeTextIsReplacedWholeWhileTheBoxShowsItsStart) {
    std::string text;
    while (text.size() < 3 * 1024 * 1024) text += "中文ab 第一章AB\r\n";
    folder.Put(L"big.txt", text);
    Open(L"big.txt");
    const ByteText shown = page.编辑框3.Text();
    EXPECT_LE(shown.size(), kShownTextLimit);
    EXPECT_GT(shown.size(), kShownTextLimit - 2);
    EXPECT_EQ(shown.str(), text.substr(0, static_cast<size_t>(shown.size())));

    Replace("ab", "");
    std::string expected;
    while (expected.size() < text.size()) expected += "中文 第一章\r\n";
    expected.resize(folder.Get(L"big.txt").size());
    EXPECT_EQ(folder.Get(L"big.txt"), expected);
}

}  // namespace
