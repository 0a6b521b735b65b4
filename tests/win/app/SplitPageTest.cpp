// SplitPage's three buttons with scripted dialogs and real files: choosing the file and the folder,
// the checks and questions before a split, the split itself on its worker, stopping it, and failures.
#include "tests/win/app/TestContext.h"
#include "app/SplitPage.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// n bytes of ASCII text, so that the pieces of a GBK split are exact multiples of the size.
std::string Ascii(size_t n) {
    static const std::string pattern = "Call me Ishmael, the first chapter said.\r\n";
    std::string text;
    while (text.size() < n) text += pattern;
    text.resize(n);
    return text;
}

// The answer to a split that wrote every piece, in the default mode.
constexpr wchar_t kFinished[] = L"分割完毕\n分割方式：按大小（不切断字符）";

bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }
bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::string::npos; }

// Presses 分割 and waits while the file is read through and the split planned, until the
// confirmation has been answered and the pieces are being written.
bool PressSplitUntilWriting(SplitPage& page, const DialogScript& dialogs) {
    page.OnSplitClick();
    return PumpUntil([&] { return !dialogs.messages.empty() && StartsWith(dialogs.messages.back(), L"此次分割成"); }) &&
           page.SplitRunning();
}

class SplitPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadWindow(page)); }
    void TearDown() override { page.Destroy(); }

    // Chooses a file of the source folder through the open dialog.
    void Choose(const std::wstring& name) {
        dialogs.chosenFile = source.Wide(name);
        page.OnOpenPathClick();
    }
    // Presses 分割 and waits for the pieces to be written.
    void Split() {
        page.OnSplitClick();
        ASSERT_TRUE(PumpUntil([this] { return !page.SplitRunning(); }));
    }
    // Chooses a file holding text, then splits it into the output folder.
    void SplitText(const std::string& text, const wchar_t* size, const wchar_t* name = L"长篇") {
        source.Put(L"长篇.txt", text);
        Choose(L"长篇.txt");
        page.保存路径编辑框.SetText(out.Wide());
        page.分割长度编辑框.SetText(size);
        page.命名编辑框.SetText(name);
        Split();
    }
    static std::vector<std::wstring> Only(const wchar_t* message) { return {std::wstring(message)}; }

    TestFolder source;
    TestFolder out;
    DialogScript dialogs;
    TestContext context;
    SplitPage page{context};
};

TEST_F(SplitPageTest, ChoosingAFileFillsTheBoxes) {
    source.Put(L"长篇.txt",
               GbkBytes(L"第一章 abc\x1A") + "after");
    Choose(L"长篇.txt");
    EXPECT_EQ(page.打开路径编辑框.Text(), source.Wide(L"长篇.txt"));
    EXPECT_EQ(page.保存路径编辑框.Text(), source.Wide() + L"\\");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"长篇"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SplitPageTest, BaseNameIsTheFileNameWithoutItsLastExtension) {
    const std::pair<std::wstring, const wchar_t*> cases[] = {
        {L"长篇.txt", L"长篇"},
        {L"a.b.txt", L"a.b"},
        // Without an extension the whole name: the pieces need a name.
        {L"README", L"README"},
        {L".profile", L".profile"},
        // 乗 is 81 5C in GBK: its second byte is "\" and must not be taken for a separator.
        {L"乗乗.txt", L"乗乗"},
    };
    for (const auto& [file, base] : cases) {
        source.Put(file, "x");
        Choose(file);
        EXPECT_EQ(page.命名编辑框.Text(), std::wstring(base));
        EXPECT_EQ(page.保存路径编辑框.Text(), source.Wide() + L"\\");
    }
}

TEST_F(SplitPageTest, CancellingTheOpenDialogChangesNothing) {
    source.Put(L"a.txt", "first text");
    Choose(L"a.txt");
    page.保存路径编辑框.SetText(L"D:\\输出");
    page.分割长度编辑框.SetText(L"7");
    page.命名编辑框.SetText(L"我的");

    dialogs.chosenFile.reset();
    page.OnOpenPathClick();
    EXPECT_EQ(dialogs.openDialogs, 2);
    EXPECT_EQ(page.打开路径编辑框.Text(), source.Wide(L"a.txt"));
    EXPECT_EQ(page.保存路径编辑框.Text(), std::wstring(L"D:\\输出"));
    EXPECT_EQ(page.分割长度编辑框.Text(), std::wstring(L"7"));
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"我的"));
}

TEST_F(SplitPageTest, AFileThatIsNoTextOrCannotBeReadIsToldWhenChosen) {
    source.Put(L"image.bin", std::string("ab\0\0cd", 6));
    Choose(L"image.bin");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"不是文本")) << dialogs.messages[0];
    EXPECT_TRUE(Holds(dialogs.messages[0], source.Wide(L"image.bin")));

    // Files that others hold open, or read-only ones, are texts like any other.
    source.Put(L"ro.txt", "read only");
    source.MakeReadOnly(L"ro.txt");
    Choose(L"ro.txt");
    source.Put(L"busy.txt", "held by another program");
    HANDLE other = CreateFileW(source.Wide(L"busy.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Choose(L"busy.txt");
    CloseHandle(other);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SplitPageTest, SavePathComesFromTheFolderBrowserAndCancelClearsIt) {
    dialogs.chosenFolder = out.Wide();
    page.OnSavePathClick();
    EXPECT_EQ(page.保存路径编辑框.Text(), out.Wide());
    dialogs.chosenFolder.reset();
    page.OnSavePathClick();
    EXPECT_EQ(page.保存路径编辑框.Text(), std::wstring(L""));
}

TEST_F(SplitPageTest, TheSplitNeedsAFileTheBoxNamesAndAFolder) {
    page.保存路径编辑框.SetText(out.Wide());
    page.OnSplitClick();
    EXPECT_EQ(dialogs.messages, Only(L"请选择一个文本来分割"));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OK | MB_TASKMODAL));

    // A path that names no file, or a folder: the same message, with the path and the reason.
    const std::wstring missing = source.Wide(L"没有.txt");
    for (const std::wstring& path : {missing, source.Wide()}) {
        dialogs.messages.clear();
        page.打开路径编辑框.SetText(path);
        page.OnSplitClick();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(StartsWith(dialogs.messages[0], L"请选择一个文本来分割\n" + path + L"\n"))
            << dialogs.messages[0];
        EXPECT_GT(dialogs.messages[0].size(), (L"请选择一个文本来分割\n" + path + L"\n").size() + 4);
    }

    source.Put(L"a.txt", Ascii(100));
    Choose(L"a.txt");
    dialogs.messages.clear();
    page.保存路径编辑框.SetText(L"");
    page.OnSplitClick();
    EXPECT_EQ(dialogs.messages, Only(L"请选择保存路径"));
    EXPECT_TRUE(out.Names().empty());
}

TEST_F(SplitPageTest, SizesThatCannotWorkAreRefusedSayingWhatIsWrong) {
    // 0.001 KB is 1.024 bytes, the smallest size that gives a piece a byte.
    const std::pair<const wchar_t*, const wchar_t*> sizes[] = {
        {L"", L"请输入分割长度"},
        {L"　 ", L"请输入分割长度"},
        {L"abc", L"分割长度必须是数字：abc"},
        {L"KB", L"分割长度必须是数字：KB"},
        {L"0", L"分割长度必须大于0：0\n分割长度最小可以是0.001 KB（1字节）。"},
        {L"-5", L"分割长度必须大于0：-5\n分割长度最小可以是0.001 KB（1字节）。"},
        {L"－０．５", L"分割长度必须大于0：－０．５\n分割长度最小可以是0.001 KB（1字节）。"},
        {L"0.0000001", L"分割长度太小：0.0000001 KB不到1字节。\n分割长度最小可以是0.001 KB（1字节）。"},
        {L"0.0005", L"分割长度太小：0.0005 KB不到1字节。\n分割长度最小可以是0.001 KB（1字节）。"},
    };
    for (const auto& [size, message] : sizes) {
        dialogs.messages.clear();
        SplitText(Ascii(5000), size);
        EXPECT_EQ(dialogs.messages, Only(message)) << size;
    }
    EXPECT_TRUE(out.Names().empty());
}

// Splits by size of ASCII texts, whose pieces are exact multiples of the size: the count in the
// confirmation, the names (two digits, or as many as the count needs from 100 pieces on) and each
// piece's bytes worked out here from the size.
TEST_F(SplitPageTest, SplitsBySizeGiveTheCountTheNamesAndTheBytes) {
    const struct {
        const wchar_t* what;
        std::string text;
        const wchar_t* size;
        size_t bytes;
        const wchar_t* name;
    } cases[] = {
        {L"5000 bytes in 1 KB pieces", Ascii(5000), L"1", 1024, L"长篇"},
        {L"a full-width size", Ascii(1500), L"０．５", 512, L"长篇"},
        {L"an exact multiple of the size gives no empty piece", Ascii(4096000), L"2000", 2048000, L"长篇"},
        {L"the whole text past an EOF byte", "abc\x1A" + Ascii(3000), L"1", 1024, L"长篇"},
        {L"more than 99 pieces get wider numbers", Ascii(150), L"0.001", 1, L"p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::wstring& name : out.Names()) DeleteFileW(out.Wide(name).c_str());
        dialogs.messages.clear();
        dialogs.messageTypes.clear();
        SplitText(c.text, c.size, c.name);
        const size_t count = (c.text.size() + c.bytes - 1) / c.bytes;
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_TRUE(StartsWith(dialogs.messages[0], L"此次分割成" + std::to_wstring(count) + L"个文本\n"));
        EXPECT_TRUE(Holds(dialogs.messages[0], L"编码：GBK"));
        EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OKCANCEL | MB_TASKMODAL));
        EXPECT_EQ(dialogs.messages[1], std::wstring(kFinished));
        const int digits = count <= 99 ? 2 : static_cast<int>(std::to_string(count).size());
        std::set<std::wstring> names;
        for (size_t i = 1; i <= count; ++i) {
            std::wstring number = std::to_wstring(i);
            number.insert(0, static_cast<size_t>(digits) - number.size(), L'0');
            const std::wstring name = std::wstring(c.name) + L"_" + number + L".txt";
            names.insert(name);
            EXPECT_EQ(out.Get(name), c.text.substr((i - 1) * c.bytes, c.bytes)) << i;
        }
        EXPECT_EQ(out.Names(), names);
        EXPECT_TRUE(page.分割按钮.Enabled());
    }
}

TEST_F(SplitPageTest, AUtf8NovelWithBomGivesPiecesThatEachReadAlone) {
    // 第一章 in UTF-8: three bytes a character; the mark and each piece checked by the system's decoder.
    const std::string bom = "\xEF\xBB\xBF";
    std::string body;
    for (int i = 0; i < 300; ++i) body += "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 ab\r\n";
    SplitText(bom + body, L"0.5");
    EXPECT_TRUE(Holds(dialogs.messages.front(), L"UTF-8")) << dialogs.messages.front();
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    std::string joined;
    for (const std::wstring& name : out.Names()) {
        const std::string piece = out.Get(name);
        ASSERT_LE(piece.size(), 512u);
        ASSERT_EQ(piece.compare(0, 3, bom), 0);
        EXPECT_NE(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, piece.data(), static_cast<int>(piece.size()),
                                      nullptr, 0),
                  0);
        joined += piece.substr(3);
    }
    EXPECT_EQ(joined, body);
}

TEST_F(SplitPageTest, PiecesInAnotherEncodingAskAboutCharactersItCannotHold) {
    // UTF-8 in: 甲😀乙 on the first line, 한 on the third; GBK has neither.
    context.settings.split.encoding = OutputEncoding::Gbk;
    const std::string text = "\xE7\x94\xB2\xF0\x9F\x98\x80\xE4\xB9\x99\r\nab\r\n\xED\x95\x9C";
    // No: nothing is written.
    dialogs.answers = {IDNO};
    SplitText(text, L"1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::wstring& question = dialogs.messages[0];
    EXPECT_TRUE(StartsWith(question, L"这个文本中有2个字符无法用“GBK”保存：")) << question;
    EXPECT_TRUE(Holds(question, L"第1行：“😀”（U+1F600）")) << question;
    EXPECT_TRUE(Holds(question, L"第3行：“한”（U+D55C）")) << question;
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_YESNO | MB_TASKMODAL));
    EXPECT_TRUE(out.Names().empty());
    // Yes: they are written as "?", the confirmation naming the conversion.
    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    SplitText(text, L"1");
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(Holds(dialogs.messages[1], L"编码：UTF-8，转换为GBK")) << dialogs.messages[1];
    EXPECT_EQ(out.Names(), std::set<std::wstring>{L"长篇_01.txt"});
    EXPECT_EQ(out.Get(L"长篇_01.txt"), "\xBC\xD7?\xD2\xD2\r\nab\r\n?");
}

TEST_F(SplitPageTest, PiecesSizedInCharacters) {
    context.settings.split.unit = SizeUnit::Characters;
    // GBK: 甲乙丙 CR LF 丁戊, in pieces of 2 字; the line break is no 字.
    SplitText("\xBC\xD7\xD2\xD2\xB1\xFB\r\n\xB6\xA1\xCE\xEC", L"2");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(StartsWith(dialogs.messages[0], L"此次分割成3个文本\n")) << dialogs.messages[0];
    EXPECT_TRUE(Holds(dialogs.messages[0], L"分割长度按字数计算")) << dialogs.messages[0];
    EXPECT_EQ(out.Get(L"长篇_01.txt"), "\xBC\xD7\xD2\xD2");
    EXPECT_EQ(out.Get(L"长篇_02.txt"), "\xB1\xFB\r\n\xB6\xA1");
    EXPECT_EQ(out.Get(L"长篇_03.txt"), "\xCE\xEC");
    // A size below one 字 is refused.
    dialogs.messages.clear();
    page.分割长度编辑框.SetText(L"0.5");
    page.OnSplitClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(StartsWith(dialogs.messages[0], L"分割长度太小：0.5 字")) << dialogs.messages[0];
}

TEST_F(SplitPageTest, ThePathTypedInTheBoxIsSplitNotTheOneChosenBefore) {
    source.Put(L"a.txt", Ascii(3000));
    source.Put(L"b.txt", "typed");
    Choose(L"a.txt");
    page.打开路径编辑框.SetText(source.Wide(L"b.txt"));
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"1");
    Split();
    EXPECT_EQ(out.Names(), std::set<std::wstring>{L"b_01.txt"});
    EXPECT_EQ(out.Get(L"b_01.txt"), "typed");
}

TEST_F(SplitPageTest, TheBaseNameFollowsTheTypedPathUntilTheUserTypesOne) {
    source.Put(L"a.txt", "x");
    Choose(L"a.txt");
    ASSERT_EQ(page.命名编辑框.Text(), std::wstring(L"a"));
    // Typed a character at a time, as a person types.
    page.打开路径编辑框.SetText(L"");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L""));
    for (const wchar_t* c = L"D:/ab.txt"; *c; ++c) SendMessageW(page.打开路径编辑框.Handle(), WM_CHAR, *c, 1);
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"ab"));
    page.打开路径编辑框.SetText(L"D:/书/长篇.txt");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"长篇"));
    page.打开路径编辑框.SetText(L"D:\\书\\trad-u8.txt");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"trad-u8"));

    // A name of the user's own stays, whatever path comes.
    page.命名编辑框.SetText(L"我的");
    page.打开路径编辑框.SetText(L"D:\\书\\另一个.txt");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"我的"));
    // Choosing a file names the pieces after it again, and the name follows the path once more.
    Choose(L"a.txt");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"a"));
    page.打开路径编辑框.SetText(L"D:\\书\\乗乗.txt");
    EXPECT_EQ(page.命名编辑框.Text(), std::wstring(L"乗乗"));
}

TEST_F(SplitPageTest, TheFolderFromTheFileChoiceWorksDespiteItsTrailingSeparator) {
    source.Put(L"书.txt", Ascii(1500));
    Choose(L"书.txt");
    page.分割长度编辑框.SetText(L"1");
    Split();
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    EXPECT_EQ(source.Get(L"书_02.txt"), Ascii(1500).substr(1024));
}

TEST_F(SplitPageTest, AFileWithoutExtensionNamesThePiecesWithItsWholeName) {
    source.Put(L"README", Ascii(1500));
    Choose(L"README");
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"1");
    Split();
    EXPECT_EQ(out.Names(), (std::set<std::wstring>{L"README_01.txt", L"README_02.txt"}));
}

TEST_F(SplitPageTest, AnEmptyBaseNameIsRefused) {
    SplitText(Ascii(1500), L"1", L"");
    EXPECT_EQ(dialogs.messages, Only(L"请输入重命名：分割出的文本以它命名。"));
    EXPECT_TRUE(out.Names().empty());
}

TEST_F(SplitPageTest, AFolderEndingInACharacterWhoseSecondByteIsABackslashGetsItsSeparator) {
    // 乗 is 0x81 0x5C in GBK: taken for a separator, the pieces would land beside the folder as 乗长篇_01.txt.
    std::filesystem::create_directory(out.Wide(L"乗"));
    source.Put(L"长篇.txt", Ascii(1500));
    Choose(L"长篇.txt");
    page.保存路径编辑框.SetText(out.Wide(L"乗"));
    page.分割长度编辑框.SetText(L"1");
    Split();
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    EXPECT_EQ(out.Names(), std::set<std::wstring>{L"乗"});
    EXPECT_EQ(out.Get(L"乗\\长篇_02.txt"), Ascii(1500).substr(1024));
}

TEST_F(SplitPageTest, CancelledConfirmationWritesNothing) {
    dialogs.answers = {IDCANCEL};
    SplitText(Ascii(5000), L"1");
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(out.Names().empty());
}

// How another program changes the source: it appends, cuts it short, or writes it anew at the same
// size (its last-write time set well apart, as file systems keep times coarser than a test runs).
enum class Change { Grows, Shrinks, RewrittenSameSize };

void ChangeFile(const TestFolder& folder, const std::wstring& name, Change change) {
    const std::string before = folder.Get(name);
    switch (change) {
    case Change::Grows:
        folder.Put(name, before + "more");
        return;
    case Change::Shrinks:
        folder.Put(name, before.substr(0, before.size() / 2));
        return;
    case Change::RewrittenSameSize:
        break;
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(folder.Wide(name).c_str(), GetFileExInfoStandard, &data));
    folder.Put(name, std::string(before.size(), 'b'));
    ULARGE_INTEGER time{};
    time.LowPart = data.ftLastWriteTime.dwLowDateTime;
    time.HighPart = data.ftLastWriteTime.dwHighDateTime;
    time.QuadPart += 7 * 10000000ull;  // seven seconds in units of 100 ns
    const FILETIME later{time.LowPart, time.HighPart};
    HANDLE file = CreateFileW(folder.Wide(name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &later));
    CloseHandle(file);
}

constexpr wchar_t kChanged[] = L"分割未完成：文本在分割时被改动了（大小或修改时间和分割前不同）。\n已写入";

TEST_F(SplitPageTest, ASourceChangedWhileTheUserConfirmsIsNotSplit) {
    for (const Change change : {Change::Grows, Change::Shrinks, Change::RewrittenSameSize}) {
        SCOPED_TRACE(static_cast<int>(change));
        dialogs.messages.clear();
        dialogs.whileShown = [this, change](const std::wstring& text) {
            if (StartsWith(text, L"此次分割成")) ChangeFile(source, L"长篇.txt", change);
        };
        SplitText(Ascii(5000), L"1");
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages.back(), std::wstring(kChanged) + L"0个文本（共5个）。\n请重新分割。");
        EXPECT_TRUE(out.Names().empty());
        EXPECT_TRUE(page.分割按钮.Enabled());
    }
}

TEST_F(SplitPageTest, ASourceRewrittenWhileThePiecesAreWrittenIsToldWithThePiecesWritten) {
    // Rewritten at the same size, the text can only be told from the one planned by its time.
    source.Put(L"长篇.txt", Ascii(1500));
    Choose(L"长篇.txt");
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"0.001");
    ASSERT_TRUE(PressSplitUntilWriting(page, dialogs));
    // Once the first piece is there, the check before the first piece has been made.
    ASSERT_TRUE(PumpUntil([this] { return out.Has(L"长篇_0001.txt"); }));
    ChangeFile(source, L"长篇.txt", Change::RewrittenSameSize);
    ASSERT_TRUE(PumpUntil([this] { return !page.SplitRunning(); }));
    const std::wstring last = dialogs.messages.back();
    const std::wstring expected = std::wstring(kChanged) + L"1500个文本（共1500个），它们可能和现在的文本不符：\n" +
                              out.Wide(L"长篇_0001.txt") + L"\n……\n" + out.Wide(L"长篇_1500.txt") + L"\n请重新分割。";
    EXPECT_EQ(last, expected);
    EXPECT_EQ(out.Names().size(), 1500u);
}

TEST_F(SplitPageTest, NoTextAndEmptyTextAreRefused) {
    SplitText(std::string("ab\0\0cd", 6), L"1");
    ASSERT_EQ(dialogs.messages.size(), 2u);  // told when chosen and at the split
    EXPECT_TRUE(Holds(dialogs.messages[1], L"不是文本"));
    dialogs.messages.clear();
    SplitText("", L"1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"空的"));
    EXPECT_TRUE(out.Names().empty());
}

TEST_F(SplitPageTest, APieceThatWouldBeTheSourceRefusesTheSplit) {
    const std::string text = Ascii(3000);
    out.Put(L"book_01.txt", text);
    page.打开路径编辑框.SetText(out.Wide(L"book_01.txt"));
    page.保存路径编辑框.SetText(out.Wide() + L"\\");
    page.命名编辑框.SetText(L"book");
    page.分割长度编辑框.SetText(L"1");
    Split();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"原文本")) << dialogs.messages[0];
    EXPECT_EQ(out.Get(L"book_01.txt"), text);
    EXPECT_EQ(out.Names(), std::set<std::wstring>{L"book_01.txt"});
}

TEST_F(SplitPageTest, ExistingPiecesAreOverwrittenOnlyWhenTheUserSaysYes) {
    out.Put(L"长篇_01.txt", "old one");
    out.Put(L"长篇_03.txt", "old three");
    dialogs.answers = {IDNO};
    SplitText(Ascii(3000), L"1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"2个")) << dialogs.messages[0];
    EXPECT_TRUE(Holds(dialogs.messages[0], out.Wide() + L"\\长篇_01.txt"));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_YESNO | MB_TASKMODAL));
    EXPECT_EQ(out.Get(L"长篇_01.txt"), "old one");
    EXPECT_FALSE(out.Has(L"长篇_02.txt"));

    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    Split();
    EXPECT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    EXPECT_EQ(out.Get(L"长篇_01.txt"), Ascii(3000).substr(0, 1024));
    EXPECT_EQ(out.Get(L"长篇_03.txt"), Ascii(3000).substr(2048));
}

TEST_F(SplitPageTest, BaseNamesWithCharactersNoFileNameMayHoldAreRefused) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"..\\esc", L"\\"}, {L"a/b", L"/"}, {L"a:b", L":"}, {L"a*b", L"*"}, {L"a?b", L"?"},
        {L"a\"b", L"\""},    {L"a<b", L"<"}, {L"a>b", L">"}, {L"a|b", L"|"}, {L"a\tb", L"0x09"},
    };
    for (const auto& [name, character] : cases) {
        dialogs.messages.clear();
        SplitText(Ascii(100), L"1", name);
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_TRUE(Holds(dialogs.messages[0], character)) << dialogs.messages[0];
    }
    EXPECT_TRUE(out.Names().empty());
    EXPECT_FALSE(source.Has(L"..\\esc_01.txt"));
    // A double-byte character whose second byte is "\" is no separator.
    dialogs.messages.clear();
    SplitText(Ascii(100), L"1", L"乗");
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    EXPECT_TRUE(out.Has(L"乗_01.txt"));
}

TEST_F(SplitPageTest, AMissingFolderIsCreatedOnlyWhenTheUserSaysYes) {
    source.Put(L"长篇.txt", Ascii(1500));
    Choose(L"长篇.txt");
    page.保存路径编辑框.SetText(out.Wide() + L"\\新\\书");
    page.分割长度编辑框.SetText(L"1");
    dialogs.answers = {IDNO};
    Split();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], out.Wide() + L"\\新\\书"));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_YESNO | MB_TASKMODAL));
    EXPECT_TRUE(out.Names().empty());

    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    Split();
    EXPECT_EQ(dialogs.messages.back(), std::wstring(kFinished));
    EXPECT_EQ(source.Get(L"长篇.txt"), out.Get(L"新\\书\\长篇_01.txt") + out.Get(L"新\\书\\长篇_02.txt"));

    // A file where the folder should be is refused.
    dialogs.messages.clear();
    out.Put(L"文件", "x");
    page.保存路径编辑框.SetText(out.Wide(L"文件"));
    Split();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"不是文件夹"));
}

TEST_F(SplitPageTest, AFailedWriteIsToldAsAFailureWithTheReasonAndLeavesNoPartialPiece) {
    // Another program holds the second piece open and lets nobody write it: that piece fails, and as
    // the cause will not repeat for the others, they are written.
    out.Put(L"长篇_02.txt", "kept");
    HANDLE held = CreateFileW(out.Wide(L"长篇_02.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    dialogs.answers = {IDYES};
    SplitText(Ascii(5000), L"1");
    CloseHandle(held);
    std::wstring last = dialogs.messages.back();
    EXPECT_FALSE(StartsWith(last, L"分割完毕")) << last;
    EXPECT_TRUE(Holds(last, L"已写入4个文本（共5个），1个未能写入")) << last;
    EXPECT_TRUE(Holds(last, out.Wide() + L"\\长篇_02.txt\n原因：")) << last;
    EXPECT_GT(last.size(), last.find(L"原因：") + 4);
    EXPECT_EQ(out.Get(L"长篇_02.txt"), "kept");
    EXPECT_EQ(out.Get(L"长篇_05.txt"), Ascii(5000).substr(4096));

    // A folder in the way of the third piece: access is denied, which will repeat, so the split stops.
    TestFolder other;
    std::filesystem::create_directory(other.Wide(L"长篇_03.txt"));
    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    page.保存路径编辑框.SetText(other.Wide());
    Split();
    last = dialogs.messages.back();
    EXPECT_TRUE(StartsWith(last, L"分割未完成：已写入2个文本（共5个），1个未能写入")) << last;
    EXPECT_EQ(other.Names(), (std::set<std::wstring>{L"长篇_01.txt", L"长篇_02.txt", L"长篇_03.txt"}));
    EXPECT_TRUE(page.分割按钮.Enabled());
}

TEST_F(SplitPageTest, EscStopsTheSplitAfterThePieceBeingWritten) {
    source.Put(L"长篇.txt", Ascii(20000));
    Choose(L"长篇.txt");
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"0.001");
    ASSERT_TRUE(PressSplitUntilWriting(page, dialogs));
    EXPECT_FALSE(page.分割按钮.Enabled());
    EXPECT_FALSE(page.打开路径按钮.Enabled());
    // What the dialog manager sends for Esc.
    SendMessageW(page.Handle(), WM_COMMAND, IDCANCEL, 0);
    bool thenRan = false;
    page.StopSplit([&] { thenRan = true; });
    ASSERT_TRUE(PumpUntil([this] { return !page.SplitRunning(); }));
    EXPECT_TRUE(thenRan);
    const std::wstring last = dialogs.messages.back();
    ASSERT_TRUE(StartsWith(last, L"分割已停止：已写入")) << last;
    const size_t written = std::stoul(last.substr(std::wstring(L"分割已停止：已写入").size()));
    EXPECT_LT(written, 20000u);
    EXPECT_EQ(out.Names().size(), written);
    EXPECT_TRUE(page.分割按钮.Enabled());
}

TEST_F(SplitPageTest, ClosingThePageWhileASplitRunsWaitsForThePieceBeingWritten) {
    source.Put(L"长篇.txt", Ascii(20000));
    {
        SplitPage other(context);
        ASSERT_TRUE(LoadWindow(other));
        other.打开路径编辑框.SetText(source.Wide(L"长篇.txt"));
        other.保存路径编辑框.SetText(out.Wide());
        other.分割长度编辑框.SetText(L"0.001");
        other.命名编辑框.SetText(L"b");
        ASSERT_TRUE(PressSplitUntilWriting(other, dialogs));
    }  // gone while writing: no crash, no message
    const size_t messages = dialogs.messages.size();
    PumpPending();
    EXPECT_EQ(dialogs.messages.size(), messages);
    for (const std::wstring& name : out.Names()) EXPECT_EQ(out.Get(name).size(), 1u);
}

}  // namespace

namespace {

// A size typed into the box stays in sight whole, four full-width digits included (at 48 pixels wide
// the box scrolled the first of them out of sight).
TEST_F(SplitPageTest, ThePieceSizeBoxShowsWhatWasTypedWhole) {
    const HWND box = page.分割长度编辑框.Handle();
    for (const wchar_t* typed : {L"10", L"2000", L"0.5", L"204800", L"１０２４", L"０．５"}) {
        SetWindowTextW(box, L"");
        for (const wchar_t* c = typed; *c; ++c) SendMessageW(box, WM_CHAR, *c, 1);
        EXPECT_EQ(WideText(box), typed);
        // For a one-line box this is the first character in sight.
        EXPECT_EQ(SendMessageW(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << typed;
    }
}

}  // namespace

namespace {

// A GBK novel: a title line, then chapters of about 300 bytes under their headings.
std::string Novel(int chapters) {
    std::string text = GbkBytes(L"天下风云录\r\n作者：某人\r\n");
    const wchar_t* numbers[] = {L"一", L"二", L"三", L"四", L"五", L"六"};
    for (int i = 0; i < chapters; ++i) {
        text += GbkBytes(std::wstring(L"第") + numbers[i] + L"章 风云再起\r\n");
        for (int line = 0; line < 6; ++line) text += GbkBytes(L"　　江湖之上，风起云涌，英雄辈出。\r\n");
    }
    return text;
}

TEST_F(SplitPageTest, TheConfirmationAndTheAnswerNameTheModeAndTheChaptersFound) {
    context.settings.split = {SplitMode::ByChapters, PieceNaming::Number};
    SplitText(Novel(3), L"10");
    ASSERT_EQ(dialogs.messages.size(), 2u) << dialogs.messages.back();
    EXPECT_TRUE(Holds(dialogs.messages[0], L"\n分割方式：按章节，找到3个章节标题\n")) << dialogs.messages[0];
    EXPECT_EQ(dialogs.messages[1], std::wstring(L"分割完毕\n分割方式：按章节，找到3个章节标题"));

    dialogs.messages.clear();
    context.settings.split = {SplitMode::BySizeAtLineEnds, PieceNaming::Number};
    dialogs.answers = {IDYES};  // the piece of the first split is overwritten
    SplitText(Novel(3), L"10");
    ASSERT_EQ(dialogs.messages.size(), 3u);
    dialogs.messages.erase(dialogs.messages.begin());
    EXPECT_TRUE(Holds(dialogs.messages[0], L"\n分割方式：按大小，在行尾断开\n")) << dialogs.messages[0];
    EXPECT_FALSE(Holds(dialogs.messages[0], L"章节标题"));
}

TEST_F(SplitPageTest, AChapterModeOnATextWithoutHeadingsOffersTheSizeMode) {
    for (const SplitMode mode : {SplitMode::ByChapters, SplitMode::OneChapterEach}) {
        context.settings.split = {mode, PieceNaming::NumberAndHeading};
        // No: nothing is written and nothing more is asked.
        dialogs.messages.clear();
        dialogs.answers = {IDNO};
        SplitText(Ascii(5000), L"1");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(StartsWith(dialogs.messages[0], L"这个文本中没有找到章节标题")) << dialogs.messages[0];
        EXPECT_TRUE(Holds(dialogs.messages[0], L"按大小（不切断字符）"));
        EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_YESNO | MB_TASKMODAL));
        EXPECT_TRUE(out.Names().empty());

        // Yes: split by size, named by number, as the confirmation and the answer say.
        dialogs.messages.clear();
        dialogs.answers = {IDYES};
        SplitText(Ascii(5000), L"1");
        ASSERT_EQ(dialogs.messages.size(), 3u);
        EXPECT_TRUE(StartsWith(dialogs.messages[1], L"此次分割成5个文本\n分割方式：按大小（不切断字符）\n"));
        EXPECT_EQ(dialogs.messages[2], std::wstring(kFinished));
        EXPECT_EQ(out.Names(), (std::set<std::wstring>{L"长篇_01.txt", L"长篇_02.txt", L"长篇_03.txt", L"长篇_04.txt",
                                                       L"长篇_05.txt"}));
        // The menu's choice stays for the next split.
        EXPECT_EQ(context.settings.split.mode, mode);
        for (const std::wstring& name : out.Names()) DeleteFileW(out.Wide(name).c_str());
    }
}

TEST_F(SplitPageTest, TheFolderOpensAfterASplitThatEndedWellWhenAsked) {
    std::vector<std::wstring> opened;
    DialogSeam shell;
    shell.shellOpen = [&](const std::wstring& target) { opened.push_back(target); };
    const ScopedDialogSeam seam(shell);

    SplitText(Ascii(3000), L"1");
    EXPECT_TRUE(opened.empty());

    context.settings.openFolderAfterSplit = true;
    dialogs.answers = {IDYES, IDCANCEL};  // the pieces' overwrite question, then the confirmation
    SplitText(Ascii(3000), L"1");
    EXPECT_TRUE(opened.empty());
    dialogs.answers = {IDYES};
    SplitText(Ascii(3000), L"1");
    EXPECT_EQ(opened, std::vector<std::wstring>{out.Wide()});
}

TEST_F(SplitPageTest, TheSizeAndAFolderOtherThanTheFilesOwnAreRememberedForTheNextFile) {
    SplitText(Ascii(3000), L"１．５");
    EXPECT_EQ(context.remembered, 1);
    EXPECT_EQ(context.settings.pieceSizeKb, L"１．５");
    EXPECT_EQ(context.settings.outputFolder, out.Wide());

    // The next file chosen keeps the folder chosen for the pieces.
    source.Put(L"另一个.txt", "x");
    Choose(L"另一个.txt");
    EXPECT_EQ(page.保存路径编辑框.Text(), out.Wide());

    // Split beside the file again, and the files chosen next go beside themselves.
    page.保存路径编辑框.SetText(source.Wide() + L"\\");
    Split();
    EXPECT_EQ(context.remembered, 2);
    EXPECT_EQ(context.settings.outputFolder, L"");
    Choose(L"另一个.txt");
    EXPECT_EQ(page.保存路径编辑框.Text(), source.Wide() + L"\\");
}

}  // namespace

namespace {

// Whether bytes are valid UTF-8 on their own, as Windows decodes them.
bool DecodesAsUtf8(const std::string& bytes) {
    return bytes.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// 中 in UTF-8, enough of them that the 64 KB mark falls inside one.
std::string Utf8Chinese(size_t bytes) {
    std::string text = "ab";
    while (text.size() < bytes) text += "\xE4\xB8\xAD";
    return text;
}

// The sample of the head once ended inside a character and the bytes past it decided: such a text
// was split as GBK, cutting characters. Every piece must read alone.
TEST_F(SplitPageTest, AUtf8TextWhoseSampleEndsInsideACharacterIsSplitAsUtf8) {
    const std::string text = Utf8Chinese(150000);
    ASSERT_NE((65536 - 2) % 3, 0u);  // the 65,536th byte is not the last of a 中
    SplitText(text, L"4");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"编码：UTF-8")) << dialogs.messages[0];
    EXPECT_EQ(dialogs.messages[1], std::wstring(kFinished));
    std::string joined;
    for (const std::wstring& name : out.Names()) {
        const std::string piece = out.Get(name);
        EXPECT_TRUE(DecodesAsUtf8(piece)) << name;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(SplitPageTest, ATextThatStopsBeingUtf8IsAskedAboutAndSplitAsTheUserChooses) {
    const std::string utf8 = Utf8Chinese(70000);
    const std::string text = utf8 + "\xD6\xD0\xCE\xC4";  // 中文 in GBK after 70,000 bytes of UTF-8
    const std::wstring question = L"这个文本的编码前后不一：\n" + source.Wide(L"长篇.txt") + L"\n此文本前" +
                              std::to_wstring(utf8.size()) +
                              L"字节是UTF-8，之后不是。\n按UTF-8分割请选“是”，按GBK分割请选“否”，不分割请选“取消”。";

    dialogs.answers = {IDCANCEL};
    SplitText(text, L"64");
    EXPECT_EQ(dialogs.messages, std::vector<std::wstring>{question});
    EXPECT_EQ(dialogs.messageTypes[0] & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
    EXPECT_TRUE(out.Names().empty());

    const std::pair<int, const wchar_t*> choices[] = {{IDYES, L"编码：UTF-8"}, {IDNO, L"编码：GBK"}};
    for (const auto& [answer, encoding] : choices) {
        for (const std::wstring& name : out.Names()) DeleteFileW(out.Wide(name).c_str());
        dialogs.messages.clear();
        dialogs.answers = {answer};
        SplitText(text, L"64");
        ASSERT_EQ(dialogs.messages.size(), 3u) << dialogs.messages.back();
        EXPECT_TRUE(Holds(dialogs.messages[1], encoding)) << dialogs.messages[1];
        EXPECT_EQ(dialogs.messages[2], std::wstring(kFinished));
        std::string joined;
        for (const std::wstring& name : out.Names()) joined += out.Get(name);
        EXPECT_EQ(joined, text);
    }
}

TEST_F(SplitPageTest, ZeroBytesAnywhereMakeAFileNoTextAndFourByteCharactersAreNamedGb18030) {
    // GBK for 70,000 bytes, then a zero byte: past any head, still no text.
    std::string gbk;
    while (gbk.size() < 70000) gbk += "\xD6\xD0";
    SplitText(gbk + std::string("\0", 1), L"64");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"不是文本")) << dialogs.messages[0];
    EXPECT_TRUE(out.Names().empty());

    // A GB18030 four-byte character (U+1F600) far into the file.
    dialogs.messages.clear();
    SplitText(gbk + "\x94\x39\xFC\x36", L"64");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"编码：GB18030")) << dialogs.messages[0];
}

// Planning reads the whole file on the worker: Esc then stops it with nothing written and nothing
// asked, and the page works again.
TEST_F(SplitPageTest, EscStopsThePlanningWithNothingWritten) {
    source.Put(L"长篇.txt", Ascii(8 << 20));
    Choose(L"长篇.txt");
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"0.001");
    page.OnSplitClick();
    ASSERT_TRUE(page.SplitRunning());
    EXPECT_FALSE(page.分割按钮.Enabled());
    SendMessageW(page.Handle(), WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([this] { return !page.SplitRunning(); }));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(out.Names().empty());
    EXPECT_TRUE(page.分割按钮.Enabled());
}

}  // namespace

namespace {

// The pieces of an earlier split under the same name: asked about once, written over or, once the new
// split is whole, moved to the Recycle Bin, so that the folder holds one split.
class OldPiecesPageTest : public SplitPageTest {
protected:
    // A base name no earlier run has used, so that what goes to the Recycle Bin can be found there.
    OldPiecesPageTest()
        : name_(L"旧篇" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount())),
          wide_(name_) {}
    ~OldPiecesPageTest() override { TakeOutOfTrash(wide_); }

    const wchar_t* Name() const { return name_.c_str(); }
    std::wstring Piece(const std::wstring& number) const { return wide_ + L"_" + number + L".txt"; }
    std::wstring PiecePathInOut(const std::wstring& number) const { return out.Wide(Piece(number)); }
    // Whether the Recycle Bin holds the piece with those bytes; true where it cannot be looked into.
    bool Recycled(const std::wstring& number, const std::string& bytes) const {
        if (!trash_) return true;
        std::ifstream in(*trash_ / L"files" / Piece(number), std::ios::binary);
        return in && std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
    }

    std::wstring name_;
    std::wstring wide_;
    std::optional<std::filesystem::path> trash_ = WineTrash();
};

TEST_F(OldPiecesPageTest, ASplitIntoFewerPiecesAsksOnceAndRecyclesTheOldOnesItDoesNotWriteOver) {
    struct Case {
        size_t textSize;
        const wchar_t* firstSize;
        std::vector<std::wstring> firstNumbers;  // of the old pieces, first and last
        size_t lastOldPiece;                     // its bytes
        const wchar_t* secondSize;
        size_t newPiece;   // bytes of the new first and second pieces
        const wchar_t* fate;  // the question's line on them
        const wchar_t* recycled;
    };
    const Case cases[] = {
        {12 * 1024,
         L"1",
         {L"01", L"12"},
         1024,
         L"4",
         4096,
         L"新分割出的文本会覆盖其中3个；其余9个在新的文本全部写入后放入回收站。",
         L"之前分割出的9个旧文本已放入回收站。"},
        // 116 pieces are numbered 001 to 116: none of them has a name of the three new ones.
        {116,
         L"0.001",
         {L"001", L"116"},
         1,
         L"0.04",
         40,
         L"新的文本全部写入后，它们会放入回收站。",
         L"之前分割出的116个旧文本已放入回收站。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstSize);
        const std::string first = Ascii(c.textSize);
        SplitText(first, c.firstSize, Name());
        ASSERT_EQ(dialogs.messages.back(), std::wstring(kFinished));
        ASSERT_TRUE(out.Has(Piece(c.firstNumbers.back())));
        const std::set<std::wstring> before = out.Names();

        // The same file again, now a little different, in pieces that make three.
        const std::string second(c.textSize, 'y');
        const std::wstring question =
            L"保存路径中已有" + std::to_wstring(before.size()) + L"个之前分割出的同名文本，第一个是：\n" +
            PiecePathInOut(c.firstNumbers.front()) + L"\n" + std::wstring(c.fate) + L"\n要继续分割吗？";
        dialogs.messages.clear();
        dialogs.answers = {IDNO};
        SplitText(second, c.secondSize, Name());
        EXPECT_EQ(dialogs.messages, Only(question.c_str()));
        EXPECT_EQ(dialogs.messageTypes.back(), static_cast<UINT>(MB_YESNO | MB_TASKMODAL));
        EXPECT_EQ(out.Names(), before);

        dialogs.messages.clear();
        dialogs.answers = {IDYES};
        SplitText(second, c.secondSize, Name());
        ASSERT_EQ(dialogs.messages.size(), 3u);
        EXPECT_EQ(dialogs.messages[0], std::wstring(question.c_str()));
        EXPECT_TRUE(StartsWith(dialogs.messages[1], L"此次分割成3个文本\n"));
        EXPECT_EQ(dialogs.messages[2], std::wstring(kFinished) + L"\n" + c.recycled);
        EXPECT_EQ(out.Names(), (std::set<std::wstring>{Piece(L"01"), Piece(L"02"), Piece(L"03")}));
        EXPECT_EQ(out.Get(Piece(L"01")) + out.Get(Piece(L"02")) + out.Get(Piece(L"03")), second);
        EXPECT_EQ(out.Get(Piece(L"02")).size(), c.newPiece);
        EXPECT_TRUE(Recycled(c.firstNumbers.back(), first.substr(first.size() - c.lastOldPiece)));
        for (const std::wstring& name : out.Names()) DeleteFileW(out.Wide(name).c_str());
    }
}

TEST_F(OldPiecesPageTest, PiecesNamedByTheirHeadingsAreOldPiecesAndLookAlikesAreNot) {
    for (const wchar_t* number : {L"01_第一章 开端", L"02_第二章 风云", L"03_Chapter 3"}) out.Put(Piece(number), "old");
    // Not pieces of this name: one digit, more after the number, pieces of a piece split again, other names.
    const std::set<std::wstring> others = {Piece(L"1"),       Piece(L"01x"),  Piece(L"01_01"),
                                           Piece(L"01_笔记"), L"别的_01.txt", wide_ + L"续_01.txt"};
    for (const std::wstring& other : others) out.Put(other, "mine");
    dialogs.answers = {IDYES};
    SplitText(Ascii(2000), L"1", Name());
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0], L"保存路径中已有3个之前分割出的同名文本，第一个是：\n" +
                                       PiecePathInOut(L"01_第一章 开端") +
                                       L"\n新的文本全部写入后，它们会放入回收站。\n要继续分割吗？");
    EXPECT_EQ(dialogs.messages[2], std::wstring(kFinished) + L"\n之前分割出的3个旧文本已放入回收站。");
    std::set<std::wstring> expected = others;
    expected.insert({Piece(L"01"), Piece(L"02")});
    EXPECT_EQ(out.Names(), expected);
    EXPECT_TRUE(Recycled(L"02_第二章 风云", "old"));
}

TEST_F(OldPiecesPageTest, OldPiecesStayWhenTheSplitFailsOrTheRecycleBinRefusesThem) {
    const std::wstring kept[] = {L"04", L"05"};
    for (const wchar_t* number : {L"01", L"02", L"03", L"04", L"05"}) out.Put(Piece(number), "old");

    // The second new piece cannot be made: the split stops, and the two old pieces it would have left
    // stay with what was written.
    {
        const ArmedFaults faults({{FileCall::Create, 2, ERROR_DISK_FULL}});
        dialogs.answers = {IDYES};
        SplitText(Ascii(3000), L"1", Name());
    }
    EXPECT_TRUE(StartsWith(dialogs.messages.back(), L"分割未完成：已写入1个文本（共3个），1个未能写入"))
        << dialogs.messages.back();
    EXPECT_TRUE(Holds(dialogs.messages.back(), L"\n之前分割出的2个旧文本没有放入回收站，仍在保存路径中。"));
    for (const std::wstring& number : kept) EXPECT_EQ(out.Get(Piece(number)), "old");

    // The Recycle Bin takes none of them: the split is whole, and the answer says where they are.
    {
        const ArmedFaults faults({{FileCall::Recycle, 1, ERROR_ACCESS_DENIED},
                                  {FileCall::Recycle, 2, ERROR_ACCESS_DENIED},
                                  {FileCall::Recycle, 3, ERROR_ACCESS_DENIED}});
        dialogs.messages.clear();
        dialogs.answers = {IDYES};
        SplitText(Ascii(3000), L"1", Name());
    }
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2], std::wstring(kFinished) +
                                       L"\n之前分割出的2个旧文本未能放入回收站，仍在保存路径中，第一个是：\n" +
                                       PiecePathInOut(L"04"));
    for (const std::wstring& number : kept) EXPECT_EQ(out.Get(Piece(number)), "old");
    EXPECT_EQ(out.Get(Piece(L"03")), Ascii(3000).substr(2048));
}

}  // namespace
