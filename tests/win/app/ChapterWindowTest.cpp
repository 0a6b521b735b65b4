// The 章节目录 window in the application: opened for the split page's file, its list read in the
// background and checked, a row unticked (the split's rules follow), a style refused and one taken, the
// exports written beside the file, and the window closing with the main window.
#include "app/App.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "runtime/FileFault.h"
#include "toolkit/SettingsStore.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Chapters 1, 2, 4 (3 missing), 5 twice, and 第九章 at the start of a line inside a paragraph.
std::wstring Novel() {
    std::wstring body;
    for (int i = 0; i < 30; ++i) body += L"　　江湖之上，风起云涌，英雄辈出。\r\n";
    return L"书名\r\n\r\n第一章 起\r\n" + body + L"第二章 承\r\n" + body + L"第四章 转\r\n" + body + L"　　他说的是\r\n" +
           L"第九章\r\n" + body + L"第五章 合\r\n" + body + L"第五章 合\r\n" + body;
}

class ChapterWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.emplace(recording.Engine(), &store);
        ASSERT_TRUE(app->Start());
        folder.Put(L"江湖.txt", GbkBytes(Novel()));
        app->splitPage.打开路径编辑框.SetText(folder.Wide(L"江湖.txt"));
    }
    void TearDown() override {
        app.reset();
        PumpPending();
    }
    ChapterWindow& window() { return app->chapterWindow; }
    bool OpenAndRead() {
        app->OpenChapterList();
        return PumpUntil([this] { return window().IsLoaded() && !window().Busy(); });
    }

    MemorySettingsStore store;
    RecordingEngine recording;
    std::optional<App> app;
    TestFolder folder;
    DialogScript dialogs;
};

TEST_F(ChapterWindowTest, ListsTheChaptersAndTheirChecks) {
    ASSERT_TRUE(OpenAndRead());
    EXPECT_EQ(window().章节列表.RowCount(), 6u);
    const std::wstring summary = window().检查结果标签.Caption();
    EXPECT_TRUE(Holds(summary, L"共6章")) << summary;
    EXPECT_TRUE(Holds(summary, L"缺失：第3章、第6-8章")) << summary;
    EXPECT_TRUE(Holds(summary, L"重复：第5章（序号5与6）")) << summary;
    EXPECT_TRUE(Holds(summary, L"可能在段落中：1处")) << summary;
    EXPECT_EQ(window().章节列表.textOf(3, 1), L"第九章");
    EXPECT_EQ(window().章节列表.textOf(0, 2), L"1");
}

TEST_F(ChapterWindowTest, AnUntickedLineLeavesTheChecksAndTheSplitsRules) {
    ASSERT_TRUE(OpenAndRead());
    window().章节列表.onToggle({3});
    const std::wstring summary = window().检查结果标签.Caption();
    EXPECT_TRUE(Holds(summary, L"共5章")) << summary;
    EXPECT_TRUE(Holds(summary, L"缺失：第3章；")) << summary;
    EXPECT_FALSE(Holds(summary, L"段落")) << summary;
    EXPECT_FALSE(window().章节列表.checkedOf(3));
    // The chapter before holds the unticked line's text now.
    const std::wstring novel = Novel();
    const std::string gbk = GbkBytes(novel);
    const int64_t falseHeading = static_cast<int64_t>(GbkBytes(novel.substr(0, novel.find(L"第九章"))).size());
    EXPECT_TRUE(window().RulesFor(folder.Wide(L"江湖.txt"))->Excluded(falseHeading));
    EXPECT_TRUE(PumpUntil([this] { return !window().Busy(); }));

    // Once the file changes, the ticks no longer apply to it.
    folder.Put(L"江湖.txt", gbk + "\r\n");
    EXPECT_FALSE(window().RulesFor(folder.Wide(L"江湖.txt"))->Excluded(falseHeading));
}

TEST_F(ChapterWindowTest, AStyleThatDoesNotCompileIsRefusedAndAGoodOneIsRemembered) {
    ASSERT_TRUE(OpenAndRead());
    window().样式编辑框.SetText(L"re:第(\\d+章");
    window().OnApplyStylesClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"第1个样式")) << dialogs.messages[0];
    EXPECT_TRUE(app->Settings().headingStyles.empty());

    window().样式编辑框.SetText(L"书名");
    window().OnApplyStylesClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    EXPECT_EQ(app->Settings().headingStyles, L"书名");
    EXPECT_EQ(window().章节列表.RowCount(), 7u);
    EXPECT_EQ(window().章节列表.textOf(0, 1), L"书名");
}

TEST_F(ChapterWindowTest, EveryTwoChaptersAreWrittenBesideTheFile) {
    ASSERT_TRUE(OpenAndRead());
    window().每组章数编辑框.SetText(L"2");
    window().OnExportEveryClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"已导出3个文本")) << dialogs.messages[0];
    const std::string whole = folder.Get(L"江湖_第1-2章.txt") + folder.Get(L"江湖_第3-4章.txt") + folder.Get(L"江湖_第5-6章.txt");
    EXPECT_EQ(whole, GbkBytes(Novel()));
    EXPECT_EQ(folder.Get(L"江湖_第5-6章.txt").rfind(GbkBytes(L"第五章 合"), 0), 0u);
}

// The book's contents themselves are checked natively and end to end (by the validator); here, what
// the window asks and tells, and the book beside the file.
TEST_F(ChapterWindowTest, MainMenuExportsTheBookOfTheCorrectedList) {
    app->ExportBook();
    ASSERT_TRUE(PumpUntil([this] { return !dialogs.forms.empty() || !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.forms.size(), 1u) << (dialogs.messages.empty() ? L"" : dialogs.messages[0]);
    // The title from the file's name; the author nowhere to be found.
    ASSERT_EQ(dialogs.forms[0].fields.size(), 3u);
    EXPECT_EQ(dialogs.forms[0].fields[0].text, L"江湖");
    EXPECT_EQ(dialogs.forms[0].fields[1].text, L"");
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // 前言 and the six headings.
    EXPECT_TRUE(Holds(dialogs.messages[0], L"已导出EPUB（7个目录项）")) << dialogs.messages[0];
    EXPECT_EQ(folder.Get(L"江湖.epub").substr(0, 4), "PK\x03\x04");

    // Unticked, the line inside a paragraph is no entry; the existing book is replaced when the user
    // says so, with the title and author typed.
    window().章节列表.onToggle({3});
    dialogs.formTexts = {L"江湖夜雨", L"某人"};
    dialogs.answers = {IDYES};
    window().OnExportBookClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(Holds(dialogs.messages[1], L"已经存在")) << dialogs.messages[1];
    EXPECT_TRUE(Holds(dialogs.messages[2], L"已导出EPUB（6个目录项）")) << dialogs.messages[2];
    EXPECT_EQ(folder.Get(L"江湖.epub").substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(dialogs.forms.size(), 2u);
}

TEST_F(ChapterWindowTest, AFullDiskLeavesNoBook) {
    ASSERT_TRUE(OpenAndRead());
    for (const int64_t nth : {1, 3}) {
        {
            const ArmedFaults faults({{FileCall::Write, nth, ERROR_DISK_FULL}});
            window().OnExportBookClick();
            ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
        }
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_TRUE(Holds(dialogs.messages.back(), L"无法写入")) << dialogs.messages.back();
        EXPECT_FALSE(folder.Has(L"江湖.epub"));
        EXPECT_FALSE(folder.Has(L"江湖.epub.tmp"));
    }
    // Cancelled in the form: nothing is written.
    dialogs.formCancelled = true;
    window().OnExportBookClick();
    EXPECT_FALSE(window().Busy());
    EXPECT_FALSE(folder.Has(L"江湖.epub"));
}

TEST_F(ChapterWindowTest, ClosingTheMainWindowTakesTheListWithIt) {
    ASSERT_TRUE(OpenAndRead());
    const HWND list = GetWindowHandle(window());
    ASSERT_NE(list, nullptr);
    app->mainWindow.Destroy();
    PumpPending();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(window().IsLoaded());
}

}  // namespace
