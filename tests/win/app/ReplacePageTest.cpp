// ReplacePage's two buttons with scripted dialogs and real files: opening a text, replacing in the
// file as it is at each press, the answer, and files that cannot be replaced.
#include "tests/win/app/TestContext.h"
#include "app/ReplacePage.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// The refusal message; tests compare it with the file's full path appended.
constexpr wchar_t kRefused[] = L"无法写入文件（可能是只读文件或正被其他程序使用），文件保持原样：";

// UTF-8 bytes of a wide text, written here by hand so that no code under test makes them.
std::string Utf8(const std::wstring& text) {
    // Only characters below U+10000 are encoded, one to three bytes each; for example, 风 (U+98CE)
    // gives E9 A3 8E, and é (U+00E9) gives C3 A9.
    std::string out;
    for (const wchar_t c : text) {
        const unsigned u = c;
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

class ReplacePageTest : public ::testing::Test {
protected:
    // LoadWindow creates the page's window and controls before each test, and TearDown destroys
    // them so the next test starts with a new page.
    void SetUp() override { ASSERT_TRUE(LoadWindow(page)); }
    void TearDown() override { page.Destroy(); }

    // The dialog script hands back this path as the user's choice, then the button's handler runs
    // as if pressed.
    void Open(const std::wstring& name) {
        dialogs.chosenFile = folder.Wide(name);
        page.OnOpenTextClick();
    }
    // Fills the find box, the replace box and the blank-line box, presses the button, then pumps
    // messages until the replace ends, because it finishes while the page keeps handling messages.
    void Replace(const std::wstring& find, const std::wstring& with, bool deleteBlankLines = false) {
        page.编辑框1.SetText(find);
        page.编辑框2.SetText(with);
        page.选择框1.SetChecked(deleteBlankLines);
        page.OnReplaceClick();
        ASSERT_TRUE(PumpUntil([this] { return !page.ReplaceRunning(); }));
    }
    // Builds the completion message; for example, Done(L"a.txt", 3, 0) reports 3 replacements and
    // 0 blank lines removed.
    std::wstring Done(const std::wstring& file, int replaced, int removed) const {
        return L"替换完毕：" + file + L"\r\n替换了" + std::to_wstring(replaced) + L"处，删除了" +
               std::to_wstring(removed) + L"个空行。";
    }

    // Members are built in order, with page last because it takes context; destruction runs in
    // reverse, so the page goes before the context and the folder.
    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    ReplacePage page{context};
};

TEST_F(ReplacePageTest, OpeningShowsTheNameAndTheStartOfTheTextInItsEncoding) {
    struct OpenCase {
        std::wstring file;
        std::string bytes;
        std::wstring shown;
        const wchar_t* caption;
    };
    // Covers GBK with a 0x1A byte kept as ordinary text, UTF-8 without a BOM, and UTF-16LE with a
    // BOM; each must show in the box as the same wide text.
    const OpenCase cases[] = {
        {L"长篇.txt",
         GbkBytes(L"第一章\r\nabc\x1A") + "after",
         L"第一章\r\nabc\x1A"
         L"after",
         L"长篇"},
        {L"u8.txt", Utf8(L"风云变幻\r\n衡山"), L"风云变幻\r\n衡山", L"u8"},
        {L"u16.txt", Utf16LeWithBom(L"第一章 ab\r\n"), L"第一章 ab\r\n", L"u16"},
    };
    for (const OpenCase& c : cases) {
        folder.Put(c.file, c.bytes);
        Open(c.file);
        // The open dialog's filter is checked on every open.
        EXPECT_EQ(page.通用对话框1.Filter(), std::wstring(L"文本文件|"));
        EXPECT_EQ(page.openedPath, folder.Wide(c.file));
        EXPECT_EQ(page.标签3.Caption(), std::wstring(c.caption));
        EXPECT_EQ(page.编辑框3.Text(), c.shown);
    }
    // No case in the loop may raise a message.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReplacePageTest, CaptionIsTheNameWithoutItsLastExtension) {
    // Only the last extension is dropped, so "a.b.txt" gives "a.b"; a name with no dot gives an
    // empty caption, and a character outside the basic plane (two UTF-16 units) stays whole.
    const std::pair<std::wstring, const wchar_t*> cases[] = {{L"a.b.txt", L"a.b"}, {L"README", L""}, {L"乗乗.txt", L"乗乗"}, {L"𠀀传说.txt", L"𠀀传说"}};
    for (const auto& [file, caption] : cases) {
        folder.Put(file, "x");
        Open(file);
        EXPECT_EQ(page.标签3.Caption(), std::wstring(caption));
    }
}

TEST_F(ReplacePageTest, CancellingTheOpenDialogKeepsFileCaptionAndText) {
    folder.Put(L"a.txt", "keep me");
    Open(L"a.txt");
    // With no chosen file, the script behaves as if the dialog was cancelled.
    dialogs.chosenFile.reset();
    page.OnOpenTextClick();
    EXPECT_EQ(page.openedPath, folder.Wide(L"a.txt"));
    EXPECT_EQ(page.标签3.Caption(), std::wstring(L"a"));
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"keep me"));
}

TEST_F(ReplacePageTest, ReplacesLettersWithoutCaseWritesBackAndAnswers) {
    folder.Put(L"a.txt", "aBcABab");
    Open(L"a.txt");
    // Matching ignores case: in "aBcABab", "aB" at 0, "AB" at 3 and "ab" at 5 all match, giving
    // "XcXX" and a count of 3.
    Replace(L"ab", L"X");
    EXPECT_EQ(folder.Get(L"a.txt"), "XcXX");
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"XcXX"));
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{Done(L"a.txt", 3, 0)});
    // A second press works on what the file holds now.
    Replace(L"xx", L"Y");
    EXPECT_EQ(folder.Get(L"a.txt"), "XcY");
    EXPECT_EQ(dialogs.messages.back(), Done(L"a.txt", 1, 0));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"a.txt"});
}

TEST_F(ReplacePageTest, ChineseFindTextsMatchWholeCharactersOnly) {
    struct Case {
        const wchar_t* find;
        const wchar_t* with;
        const wchar_t* text;
        const wchar_t* expected;
    };
    // Each text is written as GBK bytes; a match must start on a character boundary, so find texts
    // whose bytes sit across two characters, or inside one, are left alone.
    const Case cases[] = {
        {L"形", L"X", L"中文中文", L"中文中文"},  // 形 is the middle two bytes of 中文
        {L"文", L"字", L"中文中文", L"中字中字"},
        {L"a", L"X", L"癮a", L"癮X"},    // 癮 is B0 61: its second byte is "a"
        {L"乤", L"X", L"丄乤", L"丄X"},  // 81 41 and 81 61: not the same letter in two cases
    };
    for (const Case& c : cases) {
        // The same file is rewritten and opened again for each case, so every case starts from its
        // own text.
        folder.Put(L"c.txt", GbkBytes(c.text));
        Open(L"c.txt");
        Replace(c.find, c.with);
        EXPECT_EQ(folder.Get(L"c.txt"), GbkBytes(c.expected)) << c.text;
    }
}

TEST_F(ReplacePageTest, TypedTextsReachUtf8AndUtf16FilesAsTheirOwnCharacters) {
    // In the UTF-8 file "风云" occurs twice; the typed text must be matched as UTF-8, not as GBK
    // bytes.
    folder.Put(L"u8.txt", Utf8(L"风云变幻 Hello 风云"));
    Open(L"u8.txt");
    Replace(L"风云", L"雷电");
    EXPECT_EQ(folder.Get(L"u8.txt"), Utf8(L"雷电变幻 Hello 雷电"));
    EXPECT_EQ(page.编辑框3.Text(), L"雷电变幻 Hello 雷电");
    EXPECT_EQ(dialogs.messages.back(), Done(L"u8.txt", 2, 0));

    folder.Put(L"u16.txt", Utf16LeWithBom(L"第一章 hello\r\n\r\n　　正文"));
    Open(L"u16.txt");
    // In the UTF-16 file, "HELLO" matches "hello" without case, and the empty line between the two
    // \r\n pairs is deleted, giving counts 1 and 1.
    Replace(L"HELLO", L"你好", true);
    EXPECT_EQ(folder.Get(L"u16.txt"), Utf16LeWithBom(L"第一章 你好\r\n　　正文"));
    EXPECT_EQ(dialogs.messages.back(), Done(L"u16.txt", 1, 1));
}

TEST_F(ReplacePageTest, ACharacterTheFileCannotHoldIsRefusedByName) {
    folder.Put(L"a.txt", "abab");
    Open(L"a.txt");
    // U+D55C has no GBK form, so the write-back is refused; the file stays "abab" and only the
    // refusal message appears, with no completion message.
    Replace(L"ab", L"\uD55C");
    EXPECT_EQ(folder.Get(L"a.txt"), "abab");
    // The message names the character; the script's record of it is in GBK, which shows it as "?".
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              (L"替换为文本中的字符“\uD55C”（U+D55C）无法用此文件的编码（GBK）表示，文件未改动。"));
}

TEST_F(ReplacePageTest, DeletingBlankLinesKeepsIndentsAndSpacesInsideLines) {
    // The blank lines are the empty one and the one holding only a space, a tab and a full-width
    // space; the lines that start with full-width spaces, and the spaces inside lines, are kept.
    folder.Put(L"s.txt", GbkBytes(L"第一章 开始\r\n\r\n　　正文 一\r\n \t　\r\nend"));
    Open(L"s.txt");
    // An empty find text with the box ticked only deletes blank lines, giving 0 replacements and 2
    // lines removed.
    Replace(L"", L"", true);
    EXPECT_EQ(folder.Get(L"s.txt"), GbkBytes(L"第一章 开始\r\n　　正文 一\r\nend"));
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{Done(L"s.txt", 0, 2)});
    EXPECT_EQ(page.选择框1.Caption(), std::wstring(L"删除空行"));
}

TEST_F(ReplacePageTest, WhenNothingIsFoundItIsSaidAndTheFileIsNotRewritten) {
    folder.Put(L"a.txt", GbkBytes(L"第一章\r\n正文"));
    Open(L"a.txt");
    // Write times are read before and after; Sleep(20) leaves a gap, so any rewrite would show a
    // later time.
    WIN32_FILE_ATTRIBUTE_DATA before{}, after{};
    GetFileAttributesExW(folder.Wide(L"a.txt").c_str(), GetFileExInfoStandard, &before);
    Sleep(20);
    // The first press finds nothing and has no blank line to delete; the second has an empty find
    // text with the box unticked; each gives its own message and writes nothing.
    Replace(L"风云", L"雷电", true);
    Replace(L"", L"");
    GetFileAttributesExW(folder.Wide(L"a.txt").c_str(), GetFileExInfoStandard, &after);
    EXPECT_EQ(dialogs.messages, (std::vector<std::wstring>{L"没有找到欲寻找文本，没有空行可删除，文件未改动：a.txt",
                                                       L"欲寻找文本为空，也没有勾选删除空行，文件未改动：a.txt"}));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0);
    EXPECT_EQ(folder.Get(L"a.txt"), GbkBytes(L"第一章\r\n正文"));
}

TEST_F(ReplacePageTest, AFileChangedAfterOpeningKeepsTheChange) {
    folder.Put(L"a.txt", "abab");
    Open(L"a.txt");
    // The file changes after it is opened; the press reads it afresh, so the added line is
    // replaced too and the box shows the new text.
    folder.Put(L"a.txt", "abab\r\nadded by another program: ab");
    Replace(L"ab", L"X");
    EXPECT_EQ(folder.Get(L"a.txt"), "XX\r\nadded by another program: X");
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"XX\r\nadded by another program: X"));
}

TEST_F(ReplacePageTest, ReadOnlyFileIsRefusedAndKeptWholeAtEveryPress) {
    folder.Put(L"ro.txt", "abab");
    // With the read-only attribute set, both presses are refused, the box keeps the old text, and
    // the attribute is still set afterwards.
    folder.MakeReadOnly(L"ro.txt");
    Open(L"ro.txt");
    for (int press = 0; press < 2; ++press) {
        Replace(L"ab", L"X");
        EXPECT_EQ(dialogs.messages.back(), kRefused + folder.Wide(L"ro.txt"));
        EXPECT_EQ(folder.Get(L"ro.txt"), "abab");
        EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"abab"));
    }
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"ro.txt"});
    EXPECT_NE(GetFileAttributesW(folder.Wide(L"ro.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ReplacePageTest, AFileHeldWithoutSharingIsRefusedThenReplacedOnceLetGo) {
    folder.Put(L"locked.txt", "abab");
    Open(L"locked.txt");
    // Held with read sharing only during the first press; once CloseHandle lets it go, the second
    // press succeeds with 2 replacements.
    HANDLE other = CreateFileW(folder.Wide(L"locked.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Replace(L"ab", L"X");
    CloseHandle(other);
    EXPECT_EQ(dialogs.messages.back(), kRefused + folder.Wide(L"locked.txt"));
    EXPECT_EQ(folder.Get(L"locked.txt"), "abab");
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"abab"));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"locked.txt"});

    Replace(L"ab", L"X");
    EXPECT_EQ(folder.Get(L"locked.txt"), "XX");
    EXPECT_EQ(dialogs.messages.back(), Done(L"locked.txt", 2, 0));
}

TEST_F(ReplacePageTest, WriteBackKeepsTheFilesAttributesAndLeavesNothingBeside) {
    folder.Put(L"h.txt", "abab");
    // Hidden and archive are set before the replace, and the hidden bit must still be set after
    // the write-back.
    SetFileAttributesW(folder.Wide(L"h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    Open(L"h.txt");
    Replace(L"ab", L"X");
    EXPECT_EQ(folder.Get(L"h.txt"), "XX");
    EXPECT_NE(GetFileAttributesW(folder.Wide(L"h.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    // The previous version went to the Recycle Bin, not beside the file.
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"h.txt"});
}

TEST_F(ReplacePageTest, FilesThatAreNotTextAreRefusedAndNeverWritten) {
    const std::string zeros = "ab\0\0\0cd"s;
    folder.Put(L"a.txt", "other file");
    Open(L"a.txt");
    // a.txt was open first; refusing z.bin must also drop a.txt as the target, which the replace
    // below shows by writing to neither file.
    folder.Put(L"z.bin", zeros);
    Open(L"z.bin");
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{L"此文件含有零字节，不是文本文件，因此不能打开。"});
    EXPECT_EQ(page.标签3.Caption(), std::wstring(L""));
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L""));

    // Replacing now writes to neither file.
    Replace(L"a", L"X");
    EXPECT_EQ(dialogs.messages.back(), std::wstring(L"请先打开一个文本"));
    EXPECT_EQ(folder.Get(L"z.bin"), zeros);
    EXPECT_EQ(folder.Get(L"a.txt"), "other file");
}

TEST_F(ReplacePageTest, ReplacingWithoutAFileWritesNothing) {
    Replace(L"a", L"X");
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{L"请先打开一个文本"});
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(ReplacePageTest, ALargeTextIsReplacedWholeWhileTheBoxShowsItsStart) {
    std::string text;
    while (text.size() < 3 * 1024 * 1024) text += GbkBytes(L"中文ab 第一章AB\r\n");
    folder.Put(L"big.txt", text);
    Open(L"big.txt");
    // The box shows the start of the file, at most kShownTextLimit of its bytes, whole characters.
    const std::string shown = GbkBytes(page.编辑框3.Text());
    // At most kShownTextLimit bytes, and at least kShownTextLimit - 1, so the text is cut short
    // only to avoid splitting a two-byte character.
    EXPECT_LE(shown.size(), kShownTextLimit);
    EXPECT_GT(shown.size(), kShownTextLimit - 2);
    EXPECT_EQ(shown, text.substr(0, shown.size()));

    // Removing "ab" without case also removes "AB", so each repeat loses 4 bytes.
    Replace(L"ab", L"");
    std::string expected;
    while (expected.size() < text.size()) expected += GbkBytes(L"中文 第一章\r\n");
    // expected is built past the file's new length and then cut to it; since the text holds whole
    // repeats, the file must be exactly that many shortened repeats.
    expected.resize(folder.Get(L"big.txt").size());
    EXPECT_EQ(folder.Get(L"big.txt"), expected);
}

}  // namespace

namespace {

// A text large enough that the rewrite is still going when Esc arrives.
std::string LargeText() {
    std::string text;
    // 48 MiB, reserved once so the loop does not regrow the string, and large enough that the
    // rewrite is still running when Esc arrives.
    text.reserve(48u << 20);
    while (text.size() < (48u << 20)) text += "ab cd ef\r\n";
    return text;
}

TEST_F(ReplacePageTest, EscStopsARunningReplaceAndTheFileStaysAsItWas) {
    const std::string text = LargeText();
    folder.Put(L"大.txt", text);
    Open(L"大.txt");
    page.编辑框1.SetText(L"ab");
    page.编辑框2.SetText(L"X");
    // Pressed directly without pumping, so the replace is still running for the checks that
    // follow.
    page.OnReplaceClick();
    ASSERT_TRUE(page.ReplaceRunning());
    EXPECT_FALSE(page.按钮1.Enabled());
    EXPECT_FALSE(page.按钮2.Enabled());
    // What the dialog manager sends for Esc.
    SendMessageW(page.Handle(), WM_COMMAND, IDCANCEL, 0);
    bool thenRan = false;
    // StopReplace takes a routine to run once the replace has stopped; pumping until it ends must
    // have run it.
    page.StopReplace([&] { thenRan = true; });
    ASSERT_TRUE(PumpUntil([this] { return !page.ReplaceRunning(); }));
    EXPECT_TRUE(thenRan);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), L"替换已停止，文件保持原样：" + folder.Wide(L"大.txt"));
    // Compared with == inside EXPECT_TRUE, so a failure prints no 48 MiB texts.
    EXPECT_TRUE(folder.Get(L"大.txt") == text);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"大.txt"});
    EXPECT_TRUE(page.按钮2.Enabled());
}

TEST_F(ReplacePageTest, ClosingThePageWhileAReplaceRunsLeavesTheFileWhole) {
    const std::string text = LargeText();
    folder.Put(L"大.txt", text);
    {
        // A second page in an inner scope, destroyed while its replace still runs;
        // OpenFileToReplace opens the file without the dialog.
        ReplacePage other(context);
        ASSERT_TRUE(LoadWindow(other));
        other.OpenFileToReplace(folder.Wide(L"大.txt"));
        other.编辑框1.SetText(L"ab");
        other.编辑框2.SetText(L"X");
        other.OnReplaceClick();
        ASSERT_TRUE(other.ReplaceRunning());
    }  // gone while rewriting: no crash, no message
    const size_t messages = dialogs.messages.size();
    // Pumping afterwards delivers anything the stopped work queued; none of it may add a message
    // or change the file.
    PumpPending();
    EXPECT_EQ(dialogs.messages.size(), messages);
    EXPECT_TRUE(folder.Get(L"大.txt") == text);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"大.txt"});
}

}  // namespace

namespace {

// A file that is UTF-8 for its first 70,000 bytes and then holds GBK: read as UTF-8 the GBK part
// would be left unmatched; nothing is written until the user says how to read it.
TEST_F(ReplacePageTest, ATextThatStopsBeingUtf8IsAskedAboutAndReplacedAsTheUserChooses) {
    std::string utf8;
    while (utf8.size() < 70000) utf8 += Utf8(L"风云。\r\n");
    const std::string gbk = "\xB7\xE7\xD4\xC6";  // 风云 in GBK
    const std::string text = utf8 + gbk;
    folder.Put(L"混合.txt", text);
    Open(L"混合.txt");
    // The question names the path and the exact byte count after which the text stops being UTF-8.
    const std::wstring question = L"这个文本的编码前后不一：\n" + folder.Wide(L"混合.txt") + L"\n此文本前" +
                              std::to_wstring(utf8.size()) +
                              L"字节是UTF-8，之后不是。\n按UTF-8替换请选“是”，按GBK替换请选“否”，不替换请选“取消”。";

    // Answering Cancel leaves the question as the only message and the file untouched.
    dialogs.answers = {IDCANCEL};
    Replace(L"风云", L"雷雨");
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{question});
    EXPECT_EQ(folder.Get(L"混合.txt"), text);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"混合.txt"});

    // As UTF-8: the UTF-8 part changes, the GBK bytes stay as they were.
    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    Replace(L"风云", L"雷雨");
    // The extra pump makes sure the replace started by the Yes answer has ended before counting
    // messages.
    ASSERT_TRUE(PumpUntil([this] { return !page.ReplaceRunning(); }));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // Each repeat holds one "风云", so 70,004 / 11 = 6364 replacements are expected.
    const size_t lines = utf8.size() / Utf8(L"风云。\r\n").size();
    EXPECT_EQ(dialogs.messages[1], Done(L"混合.txt", static_cast<int>(lines), 0));
    std::string expected;
    for (size_t i = 0; i < lines; ++i) expected += Utf8(L"雷雨。\r\n");
    EXPECT_EQ(folder.Get(L"混合.txt"), expected + gbk);
}

}  // namespace
