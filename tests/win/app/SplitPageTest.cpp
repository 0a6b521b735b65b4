// SplitPage's three buttons with scripted dialogs and real files: choosing the file, the folder, and
// splitting with every message.
#include "app/AppState.h"
#include "app/SplitHandlers.h"
#include "app/SplitPage.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// n bytes of text: ASCII and GBK characters mixed, so that pieces cut through characters.
std::string Text(size_t n) {
    static const std::string pattern = "第一章 text 中文abc\r\n";
    std::string text;
    while (text.size() < n) text += pattern;
    text.resize(n);
    return text;
}

class SplitPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        splitFileNumber = 0;
        splitText = ByteText();
        ASSERT_TRUE(LoadWindow(page));
    }
    void TearDown() override {
        page.Destroy();
        splitFileNumber = 0;
        splitText = ByteText();
    }

    // Chooses a file of the source folder through the open dialog.
    void Choose(const std::wstring& name) {
        dialogs.chosenFile = source.Wide(name);
        OnOpenPathClick(page);
    }
    // Chooses a file holding text, then splits it into the output folder.
    void SplitText(const std::string& text, const char* size, const char* name = "长篇") {
        source.Put(L"长篇.txt", text);
        Choose(L"长篇.txt");
        page.保存路径编辑框.SetText(out.Gbk());
        page.分割长度编辑框.SetText(size);
        page.命名编辑框.SetText(name);
        OnSplitClick(page);
    }

    TestFolder source;
    TestFolder out;
    DialogScript dialogs;
    SplitPage page;
};

TEST_F(SplitPageTest, ChoosingAFileReadsItsTextAndFillsTheBoxes) {
    source.Put(L"长篇.txt", "第一章 abc\x1A" "after");
    Choose(L"长篇.txt");
    EXPECT_NE(splitFileNumber, 0);
    EXPECT_EQ(splitText, ByteText("第一章 abc"));
    EXPECT_EQ(page.打开路径编辑框.Text(), source.Gbk(L"长篇.txt"));
    EXPECT_EQ(page.保存路径编辑框.Text(), source.Gbk() + "\\");
    EXPECT_EQ(page.命名编辑框.Text(), ByteText("长篇"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SplitPageTest, BaseNameIsTheFileNameWithoutItsLastExtension) {
    const std::pair<std::wstring, const char*> cases[] = {
        {L"长篇.txt", "长篇"},
        {L"a.b.txt", "a.b"},
        {L"README", ""},
        // 乗 is 81 5C in GBK: its second byte is "\" and must not be taken for a separator.
        {L"乗乗.txt", "乗乗"},
    };
    for (const auto& [file, base] : cases) {
        source.Put(file, "x");
        Choose(file);
        EXPECT_EQ(page.命名编辑框.Text(), ByteText(base));
        EXPECT_EQ(page.保存路径编辑框.Text(), source.Gbk() + "\\");
    }
}

TEST_F(SplitPageTest, CancellingTheOpenDialogChangesNothing) {
    source.Put(L"a.txt", "first text");
    Choose(L"a.txt");
    const int32_t number = splitFileNumber;
    page.保存路径编辑框.SetText("D:\\输出");
    page.分割长度编辑框.SetText("7");
    page.命名编辑框.SetText("我的");

    dialogs.chosenFile.reset();
    OnOpenPathClick(page);
    EXPECT_EQ(dialogs.openDialogs, 2);
    EXPECT_EQ(splitFileNumber, number);
    EXPECT_EQ(splitText, ByteText("first text"));
    EXPECT_EQ(page.打开路径编辑框.Text(), source.Gbk(L"a.txt"));
    EXPECT_EQ(page.保存路径编辑框.Text(), ByteText("D:\\输出"));
    EXPECT_EQ(page.分割长度编辑框.Text(), ByteText("7"));
    EXPECT_EQ(page.命名编辑框.Text(), ByteText("我的"));
}

TEST_F(SplitPageTest, AFileThatCannotBeOpenedLeavesNoFileChosen) {
    source.Put(L"a.txt", "first text");
    Choose(L"a.txt");
    Choose(L"gone.txt");
    EXPECT_EQ(splitFileNumber, 0);
    EXPECT_EQ(splitText, ByteText(""));
    EXPECT_EQ(page.打开路径编辑框.Text(), source.Gbk(L"gone.txt"));
    EXPECT_EQ(page.命名编辑框.Text(), ByteText("gone"));
    OnSplitClick(page);
    EXPECT_EQ(dialogs.messages, std::vector<ByteText>{"请选择一个文本来分割"});
}

TEST_F(SplitPageTest, ReadOnlyFilesAndFilesOpenElsewhereAreReadAndLetGo) {
    source.Put(L"ro.txt", "read only");
    source.MakeReadOnly(L"ro.txt");
    Choose(L"ro.txt");
    EXPECT_NE(splitFileNumber, 0);
    EXPECT_EQ(splitText, ByteText("read only"));

    source.Put(L"busy.txt", "held by another program");
    HANDLE other = CreateFileW(source.Wide(L"busy.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    Choose(L"busy.txt");
    CloseHandle(other);
    EXPECT_EQ(splitText, ByteText("held by another program"));

    // Closed at once: nothing of ours keeps the file open, so it can be opened without sharing.
    HANDLE exclusive = CreateFileW(source.Wide(L"busy.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
}

TEST_F(SplitPageTest, SavePathComesFromTheFolderBrowserAndCancelClearsIt) {
    dialogs.chosenFolder = out.Wide();
    OnSavePathClick(page);
    EXPECT_EQ(page.保存路径编辑框.Text(), out.Gbk());
    dialogs.chosenFolder.reset();
    OnSavePathClick(page);
    EXPECT_EQ(page.保存路径编辑框.Text(), ByteText(""));
}

TEST_F(SplitPageTest, SplittingWithoutAFileOrAFolderIsRefused) {
    OnSplitClick(page);
    source.Put(L"a.txt", Text(100));
    Choose(L"a.txt");
    page.保存路径编辑框.SetText("");
    OnSplitClick(page);
    EXPECT_EQ(dialogs.messages, (std::vector<ByteText>{"请选择一个文本来分割", "请选择保存路径"}));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OK | MB_TASKMODAL));
}

TEST_F(SplitPageTest, SizesThatCannotWorkAreRefused) {
    const char* const sizes[] = {"", "abc", "KB", "0", "0.0000001", "-1", "-0.5", "0.0005", "　"};
    for (const char* size : sizes) {
        dialogs.messages.clear();
        SplitText(Text(5000), size);
        EXPECT_EQ(dialogs.messages, std::vector<ByteText>{"请输入分割长度"}) << size;
    }
    EXPECT_TRUE(out.Names().empty());
}

TEST_F(SplitPageTest, FiveThousandBytesInOneKbPieces) {
    const std::string text = Text(5000);
    SplitText(text, "1");
    EXPECT_EQ(dialogs.messages, (std::vector<ByteText>{"此次分割成5个文本", "分割完毕"}));
    EXPECT_EQ(dialogs.messageTypes[0], static_cast<UINT>(MB_OKCANCEL | MB_TASKMODAL));
    EXPECT_EQ(out.Names(), (std::set<std::wstring>{L"长篇_01.txt", L"长篇_02.txt", L"长篇_03.txt",
                                                   L"长篇_04.txt", L"长篇_05.txt"}));
    EXPECT_EQ(out.Get(L"长篇_01.txt"), text.substr(0, 1024));
    EXPECT_EQ(out.Get(L"长篇_02.txt"), text.substr(1024, 1024));
    EXPECT_EQ(out.Get(L"长篇_03.txt"), text.substr(2048, 1024));
    EXPECT_EQ(out.Get(L"长篇_04.txt"), text.substr(3072, 1024));
    EXPECT_EQ(out.Get(L"长篇_05.txt"), text.substr(4096, 904));
}

TEST_F(SplitPageTest, TheFolderFromTheFileChoiceWorksDespiteItsTrailingSeparator) {
    source.Put(L"书.txt", Text(1500));
    Choose(L"书.txt");
    page.分割长度编辑框.SetText("1");
    OnSplitClick(page);
    EXPECT_EQ(dialogs.messages.back(), ByteText("分割完毕"));
    EXPECT_EQ(source.Get(L"书_02.txt"), Text(1500).substr(1024));
}

TEST_F(SplitPageTest, FullWidthSizeIsRead) {
    const std::string text = Text(1500);
    SplitText(text, "０．５");
    EXPECT_EQ(dialogs.messages.front(), ByteText("此次分割成3个文本"));
    EXPECT_EQ(out.Get(L"长篇_01.txt"), text.substr(0, 512));
    EXPECT_EQ(out.Get(L"长篇_03.txt"), text.substr(1024));
}

TEST_F(SplitPageTest, ExactMultipleOfTheSizeGivesNoEmptyPiece) {
    SplitText(Text(4096000), "2000");
    EXPECT_EQ(dialogs.messages.front(), ByteText("此次分割成2个文本"));
    EXPECT_EQ(out.Names(), (std::set<std::wstring>{L"长篇_01.txt", L"长篇_02.txt"}));
    EXPECT_EQ(out.Get(L"长篇_02.txt").size(), 2048000u);
}

TEST_F(SplitPageTest, TextEndsAtTheEofByte) {
    SplitText("abc\x1A" + Text(3000), "1");
    EXPECT_EQ(dialogs.messages.front(), ByteText("此次分割成1个文本"));
    EXPECT_EQ(out.Get(L"长篇_01.txt"), "abc");
}

TEST_F(SplitPageTest, NameWithoutDotGivesPiecesWithoutBaseName) {
    source.Put(L"README", Text(1500));
    Choose(L"README");
    page.保存路径编辑框.SetText(out.Gbk());
    page.分割长度编辑框.SetText("1");
    OnSplitClick(page);
    EXPECT_EQ(out.Names(), (std::set<std::wstring>{L"_01.txt", L"_02.txt"}));
}

TEST_F(SplitPageTest, CancelledConfirmationWritesNothing) {
    dialogs.answers = {IDCANCEL};
    SplitText(Text(5000), "1");
    EXPECT_EQ(dialogs.messages, std::vector<ByteText>{"此次分割成5个文本"});
    EXPECT_TRUE(out.Names().empty());
}

TEST_F(SplitPageTest, MoreThan99PiecesGetWiderNumbers) {
    const std::string text = Text(150);
    SplitText(text, "0.001", "p");
    EXPECT_EQ(dialogs.messages, (std::vector<ByteText>{"此次分割成150个文本", "分割完毕"}));
    const auto names = out.Names();
    EXPECT_EQ(names.size(), 150u);
    EXPECT_TRUE(names.count(L"p_001.txt"));
    EXPECT_TRUE(names.count(L"p_150.txt"));
    EXPECT_EQ(out.Get(L"p_100.txt"), text.substr(99, 1));
}

TEST_F(SplitPageTest, FailedPiecesAreReported) {
    // A folder in the way of the second piece.
    std::filesystem::create_directory(out.Wide(L"长篇_02.txt"));
    SplitText(Text(5000), "1");
    EXPECT_EQ(dialogs.messages.back(),
              "分割完毕，但有1个文本未能写入，第一个是：" + out.Gbk() + "\\长篇_02.txt");
    EXPECT_TRUE(out.Has(L"长篇_05.txt"));

    dialogs.messages.clear();
    page.保存路径编辑框.SetText(out.Gbk() + "\\没有");
    OnSplitClick(page);
    EXPECT_EQ(dialogs.messages.back(),
              "分割完毕，但有5个文本未能写入，第一个是：" + out.Gbk() + "\\没有\\长篇_01.txt");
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
