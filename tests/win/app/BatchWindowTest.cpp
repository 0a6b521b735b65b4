// The 批量处理 window in the application: a folder of novels in each encoding with a non-text, an empty
// file and a file held open, split by chapters into a folder per novel; the summary's counts and each
// row's status, and the held file retried once let go. A disk that fills part-way stops the batch with
// whole pieces only and the novels before it intact; Esc stops between novels; earlier outputs are
// asked about once; the replace and 文本整理 run on every file.
#include "app/App.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

std::wstring Novel(int chapters) {
    std::wstring text = L"书名\r\n";
    for (int i = 1; i <= chapters; ++i) {
        text += L"第" + std::to_wstring(i) + L"章 风起\r\n";
        for (int line = 0; line < 20; ++line) text += L"　　江湖之上，风起云涌，英雄辈出。\r\n";
    }
    return text;
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> PiecesIn(const fs::path& folder) {
    std::vector<fs::path> pieces;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) pieces.push_back(entry.path());
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

// The pieces put together without their repeated byte-order marks.
std::string Joined(const fs::path& folder, const std::string& bom = {}) {
    std::string joined = bom;
    for (const fs::path& piece : PiecesIn(folder)) joined += Read(piece).substr(bom.size());
    return joined;
}

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.emplace(recording.Engine(), &store);
        ASSERT_TRUE(app->Start());
        fs::create_directories(folder.Wide(L"书库\\子目录"));
    }
    void TearDown() override {
        app.reset();
        PumpPending();
        TakeOutOfTrash(L"批量");
    }
    BatchWindow& window() { return app->batchWindow; }
    fs::path Library() const { return folder.Wide(L"书库"); }

    // The split page as the user left it: a mode from the main menu, a size in its box.
    void SplitBy(SplitMode mode, const std::wstring& kb) {
        app->Settings().split = {};
        app->Settings().split.mode = mode;
        app->splitPage.分割长度编辑框.SetText(kb);
    }
    // Opens the window with the paths, starts the batch and waits for its end.
    bool OpenAndRun(const std::vector<fs::path>& paths) {
        app->OpenBatch(paths);
        if (!window().IsLoaded()) return false;
        window().OnStartClick();
        return PumpUntil([this] { return !window().Busy(); });
    }
    const BatchWindow::Row& RowOf(const fs::path& path) {
        for (const BatchWindow::Row& row : window().Rows())
            if (row.file.path == path) return row;
        ADD_FAILURE() << "no row for " << path;
        static const BatchWindow::Row none;
        return none;
    }

    MemorySettingsStore store;
    RecordingEngine recording;
    std::optional<App> app;
    TestFolder folder;
    DialogScript dialogs;
};

TEST_F(BatchWindowTest, AFolderOfMixedFilesIsSplitEachMarkedAndTheFailedRetried) {
    folder.Put(L"书库\\甲.txt", GbkBytes(Novel(4)));
    folder.Put(L"书库\\乙.txt", Utf8(Novel(5)));
    folder.Put(L"书库\\子目录\\丙.txt", Utf16LeWithBom(Novel(3)));
    folder.Put(L"书库\\图片.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    folder.Put(L"书库\\空.txt", "");
    folder.Put(L"书库\\占用.txt", GbkBytes(Novel(2)));
    const HANDLE held = CreateFileW(folder.Wide(L"书库\\占用.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // 2 KB holds a whole chapter in each encoding, so that every piece begins at a heading.
    SplitBy(SplitMode::ByChapters, L"2");

    ASSERT_TRUE(OpenAndRun({Library()}));
    CloseHandle(held);
    ASSERT_EQ(window().Rows().size(), 6u);
    const BatchSummary& summary = window().LastSummary();
    EXPECT_EQ(summary.done, 3);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(summary.failed, 2);
    ASSERT_FALSE(dialogs.messages.empty());
    const std::wstring told = dialogs.messages.back();
    EXPECT_TRUE(Holds(told, L"完成3个，跳过1个，失败2个")) << told;
    EXPECT_TRUE(Holds(told, L"图片.txt：不是文本")) << told;
    EXPECT_TRUE(Holds(told, L"占用.txt：无法读取")) << told;
    EXPECT_TRUE(Holds(told, L"空.txt：空文本")) << told;

    EXPECT_EQ(RowOf(Library() / L"图片.txt").status, BatchStatus::Failed);
    EXPECT_EQ(RowOf(Library() / L"空.txt").status, BatchStatus::Skipped);
    EXPECT_EQ(RowOf(Library() / L"占用.txt").result.error, static_cast<SystemError>(ERROR_SHARING_VIOLATION));
    // Each novel's pieces, in a folder named after it, join back into the novel and begin at headings.
    const struct {
        std::wstring stem;
        std::string bom;
        std::string heading;  // 第 as the novel writes it
    } novels[] = {{L"书库\\甲", "", GbkBytes(L"第")},
                  {L"书库\\乙", "", Utf8(L"第")},
                  {L"书库\\子目录\\丙", "\xFF\xFE", Utf16LeWithBom(L"第").substr(2)}};
    for (const auto& [stem, bom, heading] : novels) {
        SCOPED_TRACE(testing::Message() << fs::path(stem));
        EXPECT_EQ(RowOf(folder.Wide(stem + L".txt")).status, BatchStatus::Done);
        const std::vector<fs::path> pieces = PiecesIn(folder.Wide(stem));
        EXPECT_GT(pieces.size(), 1u);
        EXPECT_EQ(Joined(folder.Wide(stem), bom), folder.Get(stem + L".txt"));
        for (size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(Read(pieces[i]).substr(bom.size(), heading.size()), heading) << i;
    }
    // The list's columns: the size, the encoding read from the head, the status.
    const std::vector<size_t>& shown = window().Shown();
    ASSERT_EQ(shown.size(), 6u);
    ASSERT_TRUE(PumpUntil([&] {
        for (size_t row = 0; row < shown.size(); ++row)
            if (window().文件列表.textOf(row, 2).empty()) return false;
        return true;
    }));
    for (size_t row = 0; row < shown.size(); ++row) {
        const std::wstring file = window().文件列表.textOf(row, 0);
        const std::wstring encoding = window().文件列表.textOf(row, 2);
        if (file == L"乙.txt") {
            EXPECT_EQ(encoding, L"UTF-8");
        } else if (file == L"丙.txt") {
            EXPECT_TRUE(Holds(encoding, L"UTF-16")) << encoding;
        } else if (file == L"图片.txt") {
            EXPECT_EQ(encoding, L"不是文本");
            EXPECT_TRUE(Holds(window().文件列表.textOf(row, 3), L"失败：不是文本"));
        } else if (file == L"甲.txt") {
            EXPECT_EQ(encoding, L"GBK");
            EXPECT_TRUE(Holds(window().文件列表.textOf(row, 3), L"完成：")) << window().文件列表.textOf(row, 3);
        }
    }

    // Retried, the file let go is split; the non-text fails again; the others are left as they were.
    dialogs.messages.clear();
    window().OnRetryClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    EXPECT_EQ(window().LastSummary().done, 1);
    EXPECT_EQ(window().LastSummary().failed, 1);
    EXPECT_EQ(RowOf(Library() / L"占用.txt").status, BatchStatus::Done);
    EXPECT_EQ(Joined(Library() / L"占用"), folder.Get(L"书库\\占用.txt"));
    EXPECT_EQ(RowOf(Library() / L"空.txt").status, BatchStatus::Skipped);
}

TEST_F(BatchWindowTest, AFullDiskStopsTheBatchWithWholePiecesAndTheNovelsBeforeIntact) {
    // By size, 1 KB a piece: each novel of 1800 GBK characters is four pieces, each written by one call.
    const std::wstring text(1800, L'字');
    for (const wchar_t* name : {L"批量1.txt", L"批量2.txt", L"批量3.txt"}) folder.Put(std::wstring(L"书库\\") + name, GbkBytes(text));
    SplitBy(SplitMode::BySize, L"1");
    {
        ArmedFaults faults({{.call = FileCall::Write, .nth = 6, .error = ERROR_DISK_FULL}});
        ASSERT_TRUE(OpenAndRun({Library()}));
    }
    const BatchSummary& summary = window().LastSummary();
    EXPECT_TRUE(summary.halted);
    EXPECT_EQ(summary.done, 1);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.notReached, 1);
    EXPECT_TRUE(Holds(dialogs.messages.back(), L"批量处理中止")) << dialogs.messages.back();
    EXPECT_EQ(Joined(Library() / L"批量1"), folder.Get(L"书库\\批量1.txt"));
    // Of the novel the disk filled on, the piece written stays whole; the one that failed is gone.
    const std::vector<fs::path> partial = PiecesIn(Library() / L"批量2");
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(Read(partial[0]), folder.Get(L"书库\\批量2.txt").substr(0, 1024));
    EXPECT_FALSE(fs::exists(Library() / L"批量3"));
    EXPECT_EQ(RowOf(Library() / L"批量3.txt").status, BatchStatus::Waiting);
}

TEST_F(BatchWindowTest, EscStopsBetweenNovelsLeavingEachWholeOrUntouched) {
    const std::wstring text(3000, L'字');
    for (int i = 1; i <= 6; ++i) folder.Put(L"书库\\批量" + std::to_wstring(i) + L".txt", GbkBytes(text));
    SplitBy(SplitMode::BySize, L"1");
    app->OpenBatch({Library()});
    window().OnStartClick();
    window().onEscape();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    const BatchSummary& summary = window().LastSummary();
    EXPECT_TRUE(summary.stopped);
    EXPECT_LE(summary.done, 1);
    EXPECT_EQ(summary.done + summary.notReached, 6);
    for (int i = 1; i <= 6; ++i) {
        const std::wstring stem = L"书库\\批量" + std::to_wstring(i);
        if (RowOf(folder.Wide(stem + L".txt")).status == BatchStatus::Done) {
            EXPECT_EQ(Joined(folder.Wide(stem)), folder.Get(stem + L".txt"));
        } else {
            EXPECT_FALSE(fs::exists(folder.Wide(stem)));
        }
    }
    EXPECT_TRUE(Holds(dialogs.messages.back(), L"批量处理已停止")) << dialogs.messages.back();
}

TEST_F(BatchWindowTest, EarlierOutputsAreAskedAboutOnceAndSkippedOrReplaced) {
    for (const wchar_t* stem : {L"批量甲", L"批量乙"}) {
        folder.Put(std::wstring(L"书库\\") + stem + L".txt", GbkBytes(Novel(3)));
        fs::create_directories(Library() / stem);
        folder.Put(std::wstring(L"书库\\") + stem + L"\\" + stem + L"_01.txt", "old");
        folder.Put(std::wstring(L"书库\\") + stem + L"\\" + stem + L"_09.txt", "old");
    }
    SplitBy(SplitMode::ByChapters, L"1");
    dialogs.answers = {IDNO};
    ASSERT_TRUE(OpenAndRun({Library()}));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(Holds(dialogs.messages[0], L"2个文本的保存文件夹中已有之前分割出的文本")) << dialogs.messages[0];
    EXPECT_EQ(window().LastSummary().skipped, 2);
    EXPECT_EQ(folder.Get(L"书库\\批量甲\\批量甲_01.txt"), "old");

    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    window().OnStartClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    EXPECT_EQ(window().LastSummary().done, 2);
    for (const wchar_t* stem : {L"批量甲", L"批量乙"}) {
        // The old piece the new split did not write over went to the Recycle Bin.
        EXPECT_FALSE(fs::exists(Library() / stem / (std::wstring(stem) + L"_09.txt")));
        EXPECT_EQ(Joined(Library() / stem), folder.Get(std::wstring(L"书库\\") + stem + L".txt"));
    }

    // Cancel starts nothing.
    dialogs.messages.clear();
    dialogs.answers = {IDCANCEL};
    window().OnStartClick();
    EXPECT_FALSE(window().Busy());
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(BatchWindowTest, TheReplaceRunsOnEveryTickedFileTheFilterShows) {
    folder.Put(L"书库\\批量一.txt", GbkBytes(L"张三说：张三来了。"));
    folder.Put(L"书库\\批量二.txt", Utf8(L"张三"));
    folder.Put(L"书库\\别的.txt", GbkBytes(L"张三"));
    app->replacePage.编辑框1.SetText(L"张三");
    app->replacePage.编辑框2.SetText(L"李四");
    app->OpenBatch({Library()});
    window().ChooseKind(BatchKind::Replace);
    window().筛选编辑框.SetText(L"批量");
    ASSERT_EQ(window().Shown().size(), 2u);
    window().OnStartClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    EXPECT_TRUE(Holds(dialogs.messages.front(), L"要在2个文本中把“张三”替换为“李四”吗")) << dialogs.messages.front();
    EXPECT_EQ(folder.Get(L"书库\\批量一.txt"), GbkBytes(L"李四说：李四来了。"));
    EXPECT_EQ(folder.Get(L"书库\\批量二.txt"), Utf8(L"李四"));
    EXPECT_EQ(folder.Get(L"书库\\别的.txt"), GbkBytes(L"张三"));
    EXPECT_EQ(window().LastSummary().done, 2);
}

TEST_F(BatchWindowTest, TheCleaningRunsTheSavedRulesAndChoicesOverEveryFile) {
    folder.Put(L"书库\\甲.txt", GbkBytes(L"第一章\r\n广告：某某网站\r\n张三说话。\r\n"));
    folder.Put(L"书库\\乙.txt", Utf8(L"第一章\n广告：某某网站\n  张三说话。\n\n"));
    // What the 文本整理 window last saved: two rules, 排版 with CR LF, UTF-8 out.
    AppSettings& settings = app->Settings();
    settings.cleanRules = L"# 2\r\n替换 张三 => 王五\r\n删行 广告\r\n";
    settings.cleanLayout = true;
    settings.cleanKeepOneBlankLine = true;
    settings.cleanCrlf = true;
    settings.cleanOutput = static_cast<int>(OutputEncoding::Utf8);
    settings.cleanChinese = 0;
    app->OpenBatch({Library()});
    window().ChooseKind(BatchKind::Clean);
    EXPECT_TRUE(Holds(window().操作说明标签.Caption(), L"2条规则，排版")) << window().操作说明标签.Caption();
    window().OnStartClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(Holds(dialogs.messages.front(), L"要整理2个文本吗")) << dialogs.messages.front();
    EXPECT_TRUE(Holds(dialogs.messages.back(), L"完成2个，跳过0个，失败0个")) << dialogs.messages.back();
    const std::string cleaned = Utf8(L"第一章\r\n\r\n\u3000\u3000王五说话。\r\n");
    EXPECT_EQ(folder.Get(L"书库\\甲.txt"), cleaned);
    EXPECT_EQ(folder.Get(L"书库\\乙.txt"), cleaned);
    EXPECT_EQ(RowOf(Library() / L"甲.txt").status, BatchStatus::Done);

    // Run again: both are clean already and are left as they are.
    window().OnStartClick();
    ASSERT_TRUE(PumpUntil([this] { return !window().Busy(); }));
    EXPECT_TRUE(Holds(dialogs.messages.back(), L"乙.txt：整理后与原文相同")) << dialogs.messages.back();
    EXPECT_EQ(window().LastSummary().skipped, 2);
    EXPECT_EQ(folder.Get(L"书库\\乙.txt"), cleaned);
}

}  // namespace
