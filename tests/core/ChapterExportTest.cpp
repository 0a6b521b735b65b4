// What the chapter list's corrections do to the files written from it: unticked headings honoured by
// every chapter mode of the split and by the exports, chapters grouped and named by their range, and
// chosen chapters written out byte for byte. Expected pieces are cut from the text by hand.
#include "runtime/ChapterExport.h"
#include "runtime/Split.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A preface, a volume, three chapters and a false heading inside the second.
const std::string kPreface = "书名\n\n";
const std::string kVolume = "第一卷 起\n";
const std::string kOne = "第一章 开端\n正文一。\n";
const std::string kTwoHead = "第二章 山路\n正文二。\n";
const std::string kFalse = "第三章 是一本书的名字\n";
const std::string kTwoTail = "正文二续。\n";
const std::string kThree = "第三章 河\n正文三。\n";
const std::string kText = kPreface + kVolume + kOne + kTwoHead + kFalse + kTwoTail + kThree;

SplitSource Source(const TempFolder& folder) {
    folder.Put("book.txt", kText);
    return {folder.Path("book.txt"), {TextEncoding::Utf8, 0}, static_cast<int64_t>(kText.size())};
}

std::shared_ptr<HeadingRules> WithoutTheFalseHeading() {
    auto rules = std::make_shared<HeadingRules>();
    rules->SetExcluded({static_cast<int64_t>(kText.find(kFalse))});
    return rules;
}

std::vector<std::string> Pieces(const TempFolder& folder, const SplitPlan& plan) {
    std::vector<std::string> pieces;
    for (int64_t i = 1; i <= plan.count; ++i)
        pieces.push_back(folder.Get("out/" + std::filesystem::path(PlannedPieceName(plan, u"p", i)).string()));
    return pieces;
}

TEST(ChapterExport, UntickedHeadingsAreIgnoredByEveryChapterMode) {
    TempFolder folder;
    const SplitSource source = Source(folder);
    std::filesystem::create_directory(folder.Path("out"));
    struct Case {
        SplitMode mode;
        int64_t pieceSize;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SplitMode::OneChapterEach, 1000, {kPreface, kVolume, kOne, kTwoHead + kFalse + kTwoTail, kThree}},
        // Room for chapter two whole (75 bytes) but not with the next: the false heading no longer
        // counts as a chapter.
        {SplitMode::ByChapters, 80, {kPreface + kVolume + kOne, kTwoHead + kFalse + kTwoTail, kThree}},
    };
    for (const Case& c : cases) {
        SplitPlan plan;
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit(source, c.pieceSize, &plan, &error, {.mode = c.mode}, {}, WithoutTheFalseHeading()));
        EXPECT_EQ(plan.chapters, 4);
        ASSERT_EQ(WritePieces(plan, folder.Path("out"), u"p").written, plan.count);
        EXPECT_EQ(Pieces(folder, plan), c.expected) << static_cast<int>(c.mode);
        std::filesystem::remove_all(folder.Path("out"));
        std::filesystem::create_directory(folder.Path("out"));
    }
}

ChapterList ListOf(const SplitSource& source) {
    HeadingRules rules;
    ChapterList list;
    SystemError error = 0;
    EXPECT_EQ(ReadChapterList(source.path, source.encoding, rules, &list, &error), ChapterListResult::Done);
    return list;
}

std::string Written(const SplitSource& source, const std::vector<ChapterSpan>& spans, const TempFolder& folder) {
    SystemError error = 0;
    std::filesystem::remove(folder.Path("export.txt"));
    EXPECT_TRUE(WriteChapterSpans(source, spans, folder.Path("export.txt"), false, &error));
    return folder.Get("export.txt");
}

TEST(ChapterExport, GroupsOfChaptersCoverTheWholeTextAndAreNamedByTheirRange) {
    TempFolder folder;
    const SplitSource source = Source(folder);
    const ChapterList list = ListOf(source);
    ASSERT_EQ(list.chapters.size(), 5u);  // the volume, four headings
    const std::vector<bool> ticked = {true, true, true, false, true};

    const std::vector<ChapterGroup> pairs = GroupChapters(list, ticked, 2, source.size, 0);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(Written(source, {pairs[0].span}, folder), kPreface + kVolume + kOne + kTwoHead + kFalse + kTwoTail);
    EXPECT_EQ(Written(source, {pairs[1].span}, folder), kThree);
    EXPECT_EQ(ChapterRangeName(u"书", pairs[0].first, pairs[0].last), u"书_第1-2章.txt");
    EXPECT_EQ(ChapterRangeName(u"书", pairs[1].first, pairs[1].last), u"书_第3章.txt");

    const std::vector<ChapterGroup> each = GroupChapters(list, ticked, 1, source.size, 0);
    ASSERT_EQ(each.size(), 3u);
    EXPECT_EQ(Written(source, {each[1].span}, folder), kTwoHead + kFalse + kTwoTail);
    EXPECT_EQ(each[2].first, 3);
}

TEST(ChapterExport, ChosenChaptersIntoOneFileWithTheMark) {
    TempFolder folder;
    const std::string bom = "\xEF\xBB\xBF";
    folder.Put("book.txt", bom + kText);
    const SplitSource source{folder.Path("book.txt"), {TextEncoding::Utf8, 3}, static_cast<int64_t>(kText.size() + 3)};
    const ChapterList list = ListOf(source);
    const std::vector<bool> ticked = {true, true, true, false, true};
    // Chapters one and three, and the unticked row, which adds nothing.
    const std::vector<ChapterSpan> spans = ChosenChapterSpans(list, ticked, {1, 3, 4}, source.size);
    EXPECT_EQ(Written(source, spans, folder), bom + kOne + kThree);

    // An existing file is kept unless replacing was asked for; a stop leaves nothing.
    SystemError error = 0;
    EXPECT_FALSE(WriteChapterSpans(source, spans, folder.Path("export.txt"), false, &error));
    EXPECT_EQ(folder.Get("export.txt"), bom + kOne + kThree);
    EXPECT_FALSE(WriteChapterSpans(source, spans, folder.Path("stopped.txt"), false, &error, [] { return true; }));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("stopped.txt")));
}

}  // namespace
