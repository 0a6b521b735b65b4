// 批量处理 on real files: a folder of novels in several encodings with a non-text and an empty file
// among them, each novel split into a folder of its own and its pieces joined back; the outputs of an
// earlier batch, output folders that would mix novels, stops between files and failures that repeat.
// Fixtures are encoded by iconv, never by the code under test.
#include "runtime/Batch.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A title line, then chapters of nine lines each: a heading and eight identical body lines.
// Novel(5) has 1 + 5 × 9 = 46 lines.
std::u32string Novel(int chapters) {
    std::u32string text = U"书名\n";
    for (int i = 1; i <= chapters; ++i) {
        // The heading's numeral cycles through nine digits, so chapter 10 would be headed 第一章
        // again.
        text.append(U"第").append(1, U"一二三四五六七八九"[(i - 1) % 9]).append(U"章\n");
        for (int line = 0; line < 8; ++line) text += U"正文的一行，写得长一些，好让章节有些分量。\n";
    }
    return text;
}

// Pairs each path with its size on disk at the time of the call. fs::file_size throws when the
// file is missing.
std::vector<BatchFile> Listed(const std::vector<fs::path>& paths) {
    std::vector<BatchFile> files;
    for (const fs::path& path : paths) files.push_back({path, static_cast<int64_t>(fs::file_size(path))});
    return files;
}

// Every index in order, for RunBatch's list of chosen files.
std::vector<size_t> All(size_t count) {
    std::vector<size_t> all(count);
    for (size_t i = 0; i < count; ++i) all[i] = i;
    return all;
}

// The whole file as raw bytes, without any decoding.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pieces in a novel's folder, in the order of their names.
std::vector<fs::path> Pieces(const fs::path& folder) {
    // Sorted by whole path. Joining in this order gives back the novel only when the piece names
    // sort in the order the pieces were cut, which the split test relies on.
    std::vector<fs::path> pieces;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) pieces.push_back(e.path());
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

struct Outcome {
    BatchSummary summary;
    // Keyed by path, with an entry only for files whose finished callback ran. A file the batch
    // never reached has no key, as the halt test checks with count().
    std::map<fs::path, BatchFileResult> results;
};

Outcome RunAll(const std::vector<BatchFile>& files, BatchOperation& operation, BatchControl control = {}) {
    Outcome run;
    // Replaces any finished callback the caller passed in. The index it gets is a position in
    // files.
    control.finished = [&](size_t i, const BatchFileResult& r) { run.results[files[i].path] = r; };
    run.summary = RunBatch(files, All(files.size()), operation, control);
    return run;
}

class BatchTest : public ::testing::Test {
protected:
    // Six files: a GB18030 novel, a UTF-8 novel with an upper-case extension, a UTF-16LE novel
    // with its BOM in a subfolder, a PNG header under a .txt name, an empty .txt and a .doc.
    void SetUp() override {
        fs::create_directories(folder_.Path("书库/子目录"));
        folder_.Put("书库/甲.txt", EncodeAs(Novel(5), "GB18030"));
        folder_.Put("书库/乙.TXT", EncodeAs(Novel(7), "UTF-8"));
        folder_.Put("书库/子目录/丙.txt", "\xFF\xFE" + EncodeAs(Novel(6), "UTF-16LE"));
        // The length is given because the PNG header holds zero bytes; built from the literal
        // alone, the string would stop at the first one.
        folder_.Put("书库/图片.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        folder_.Put("书库/空.txt", "");
        folder_.Put("书库/说明.doc", "not listed");
    }
    fs::path Library() const { return folder_.Path("书库"); }

    TempFolder folder_;
};

TEST_F(BatchTest, ListsTextsOfEveryFolderAndLeavesOutNovelsOutputs) {
    fs::create_directories(folder_.Path("书库/甲"));
    folder_.Put("书库/甲/甲_01.txt", "a piece");
    // 书库/甲 is 甲.txt's output folder, so its piece is not listed. The .doc is left out too, while
    // .TXT counts.
    const std::vector<fs::path> listed = ListTextFiles(Library());
    std::vector<std::string> names;
    for (const fs::path& p : listed) names.push_back(p.lexically_relative(Library()).string());
    // The relative paths come in code point order: 乙 U+4E59, 图 U+56FE, 子 U+5B50, 甲 U+7532, 空
    // U+7A7A.
    EXPECT_EQ(names, (std::vector<std::string>{"乙.TXT", "图片.txt", "子目录/丙.txt", "甲.txt", "空.txt"}));
    // A folder that does not exist lists nothing rather than failing.
    EXPECT_TRUE(ListTextFiles(folder_.Path("无此目录")).empty());
}

TEST_F(BatchTest, SplitsEachNovelIntoItsOwnFolderAndMarksTheOthers) {
    const std::vector<BatchFile> files = Listed(ListTextFiles(Library()));
    // With no output folder, each novel's pieces go into a folder named after it beside it. Both
    // folders that hold listed texts are named as sources.
    BatchSplit split({.pieceSize = 600,
                      .choice = {.mode = SplitMode::ByChapters},
                      .outputFolder = {},
                      .replaceExisting = true,
                      .headingRules = {},
                      .sourceFolders = {Library(), Library() / "子目录"},
                      .afterWritten = {}});
    std::vector<BatchProgress> progress;
    const Outcome run = RunAll(files, split,
                               {.stopRequested = {},
                                .started = {},
                                .finished = {},
                                .progress = [&](const BatchProgress& p) { progress.push_back(p); }});

    // 3 done are the three novels. The empty file is the one skipped and the PNG the one failed,
    // so all five are counted.
    EXPECT_EQ(run.summary.done, 3);
    EXPECT_EQ(run.summary.skipped, 1);
    EXPECT_EQ(run.summary.failed, 1);
    EXPECT_FALSE(run.summary.stopped || run.summary.halted);
    EXPECT_EQ(run.results.at(Library() / "图片.txt").reason, BatchReason::NotText);
    EXPECT_EQ(run.results.at(Library() / "空.txt").status, BatchStatus::Skipped);
    EXPECT_EQ(run.results.at(Library() / "空.txt").reason, BatchReason::Empty);
    ASSERT_FALSE(progress.empty());
    // The last progress report covers all five files, with every byte counted.
    EXPECT_EQ(progress.back().files, 5);
    EXPECT_EQ(progress.back().bytes, progress.back().totalBytes);

    const std::pair<fs::path, std::string> novels[] = {{Library() / "甲.txt", ""},
                                                       {Library() / "乙.TXT", ""},
                                                       {Library() / "子目录/丙.txt", "\xFF\xFE"}};
    for (const auto& [novel, bom] : novels) {
        SCOPED_TRACE(novel.string());
        const BatchFileResult& result = run.results.at(novel);
        EXPECT_EQ(result.status, BatchStatus::Done);
        // An empty output folder gives the folder beside the novel, so the pieces are read from
        // where the batch put them.
        const std::vector<fs::path> pieces = Pieces(NovelOutputFolder(novel, {}));
        ASSERT_GT(pieces.size(), 1u);
        EXPECT_EQ(result.outputs, static_cast<int64_t>(pieces.size()));
        // Each UTF-16 piece starts with its own BOM. The joined text keeps one BOM and strips it
        // from every piece, so it must equal the source byte for byte.
        std::string joined = bom;
        for (const fs::path& piece : pieces) {
            const std::string bytes = Read(piece);
            ASSERT_EQ(bytes.compare(0, bom.size(), bom), 0);
            joined += bytes.substr(bom.size());
            EXPECT_EQ(piece.filename().string().rfind(novel.stem().string() + "_", 0), 0u);
        }
        EXPECT_EQ(joined, Read(novel));
    }
}

TEST_F(BatchTest, EarlierOutputsAreReplacedOrKeptAsChosen) {
    const fs::path novel = Library() / "甲.txt";
    const std::vector<BatchFile> files = Listed({novel});
    fs::create_directories(Library() / "甲");
    folder_.Put("书库/甲/甲_01.txt", "old");
    folder_.Put("书库/甲/甲_99.txt", "old");
    // 甲_01.txt and 甲_99.txt count as earlier pieces of 甲, not of 乙.
    ASSERT_TRUE(HoldsEarlierPieces(Library() / "甲", u"甲"));
    EXPECT_FALSE(HoldsEarlierPieces(Library() / "甲", u"乙"));

    BatchSplitSettings settings{.pieceSize = 1000, .choice = {}, .outputFolder = {}, .replaceExisting = false,
                                .headingRules = {}, .sourceFolders = {}, .afterWritten = {}};
    BatchSplit keep(settings);
    // With replaceExisting false, a folder holding earlier pieces makes the file a skip, and
    // 甲_01.txt keeps its old bytes.
    const Outcome kept = RunAll(files, keep);
    EXPECT_EQ(kept.results.at(novel).reason, BatchReason::ExistingOutput);
    EXPECT_EQ(folder_.Get("书库/甲/甲_01.txt"), "old");

    int cleared = 0;
    settings.replaceExisting = true;
    // Called once for the novel after its pieces are written, with the output folder, the novel's
    // name and a plan of more than one piece.
    settings.afterWritten = [&](const SplitPlan& plan, const fs::path& folder, const std::u16string& name) {
        ++cleared;
        EXPECT_EQ(folder, Library() / "甲");
        EXPECT_EQ(name, u"甲");
        EXPECT_GT(plan.count, 1);
    };
    BatchSplit replace(settings);
    const Outcome replaced = RunAll(files, replace);
    EXPECT_EQ(replaced.results.at(novel).status, BatchStatus::Done);
    EXPECT_EQ(cleared, 1);
    EXPECT_NE(folder_.Get("书库/甲/甲_01.txt"), "old");
}

// A chosen output folder can put two novels in one folder, or a novel's pieces among the texts listed.
TEST_F(BatchTest, NeverWritesAmongTheTextsNorTwoNovelsIntoOneFolder) {
    fs::create_directories(Library() / "另一处");
    folder_.Put("书库/另一处/甲.txt", EncodeAs(Novel(3), "UTF-8"));
    // A plain file sits where 乙.TXT's output folder would go. The batch must report it and leave
    // the file as it was.
    folder_.Put("书库/乙", "a file where the folder would be");
    const std::vector<BatchFile> files =
        Listed({Library() / "甲.txt", Library() / "另一处/甲.txt", Library() / "乙.TXT"});
    BatchSplit beside({.pieceSize = 1000, .choice = {}, .outputFolder = {}, .replaceExisting = true,
                       .headingRules = {}, .sourceFolders = {Library(), Library() / "另一处"}, .afterWritten = {}});
    // The two 甲.txt go to different folders (书库/甲 and 书库/另一处/甲), so both are done.
    const Outcome run = RunAll(files, beside);
    EXPECT_EQ(run.results.at(Library() / "甲.txt").status, BatchStatus::Done);
    EXPECT_EQ(run.results.at(Library() / "另一处/甲.txt").status, BatchStatus::Done);
    EXPECT_EQ(run.results.at(Library() / "乙.TXT").reason, BatchReason::OutputNotFolder);
    EXPECT_EQ(folder_.Get("书库/乙"), "a file where the folder would be");

    const fs::path out = folder_.Path("输出");
    // With one chosen folder both novels would write to 输出/甲. The first is done and the second is
    // refused as SameOutput.
    BatchSplit together({.pieceSize = 1000, .choice = {}, .outputFolder = out, .replaceExisting = true,
                         .headingRules = {}, .sourceFolders = {Library(), Library() / "另一处"}, .afterWritten = {}});
    const Outcome second = RunAll(Listed({Library() / "甲.txt", Library() / "另一处/甲.txt"}), together);
    EXPECT_EQ(second.results.at(Library() / "甲.txt").status, BatchStatus::Done);
    EXPECT_EQ(second.results.at(Library() / "另一处/甲.txt").reason, BatchReason::SameOutput);

    // Output into the library itself: 书库/另一处 is where 另一处.txt's pieces would go, and a listed
    // text lives there.
    folder_.Put("书库/另一处.txt", EncodeAs(Novel(2), "UTF-8"));
    BatchSplit intoSources({.pieceSize = 1000, .choice = {}, .outputFolder = {}, .replaceExisting = true,
                            .headingRules = {}, .sourceFolders = {Library(), Library() / "另一处"}, .afterWritten = {}});
    const Outcome third = RunAll(Listed({Library() / "另一处.txt"}), intoSources);
    EXPECT_EQ(third.results.at(Library() / "另一处.txt").reason, BatchReason::OutputIsSource);
}

TEST_F(BatchTest, ChapterModeWithoutHeadingsAndMixedEncodingFailThatFileOnly) {
    folder_.Put("书库/无章.txt", EncodeAs(U"没有任何章节标题的一段文字。\n又一行。\n", "UTF-8"));
    // UTF-8 for longer than the look at the head, then GBK.
    std::u32string head;
    while (head.size() < kEncodingSampleSize) head += U"前面是UTF-8的文字。\n";
    // Detection sees only UTF-8 in a head of at least kEncodingSampleSize characters, which is as
    // many bytes or more. The GB18030 tail then breaks the whole-file check.
    folder_.Put("书库/混合.txt", EncodeAs(head, "UTF-8") + EncodeAs(U"后面是GBK。\n", "GB18030"));
    const std::vector<BatchFile> files = Listed({Library() / "无章.txt", Library() / "混合.txt", Library() / "甲.txt"});
    // One chapter per piece needs headings. The text without any gets NoHeadings and no output
    // folder, while 甲.txt after it is still done.
    BatchSplit split({.pieceSize = 600, .choice = {.mode = SplitMode::OneChapterEach}, .outputFolder = {},
                      .replaceExisting = true, .headingRules = {}, .sourceFolders = {}, .afterWritten = {}});
    const Outcome run = RunAll(files, split);
    EXPECT_EQ(run.results.at(Library() / "无章.txt").reason, BatchReason::NoHeadings);
    EXPECT_EQ(run.results.at(Library() / "混合.txt").reason, BatchReason::MixedEncoding);
    EXPECT_EQ(run.results.at(Library() / "甲.txt").status, BatchStatus::Done);
    EXPECT_FALSE(fs::exists(Library() / "无章"));
}

TEST_F(BatchTest, ReplacesInPlaceAndTellsWhatCouldNotBeDone) {
    folder_.Put("书库/替换.txt", EncodeAs(U"张三说：张三来了。\n", "GB18030"));
    folder_.Put("书库/无匹配.txt", EncodeAs(U"李四。\n", "GB18030"));
    const std::vector<BatchFile> files =
        Listed({Library() / "替换.txt", Library() / "无匹配.txt", Library() / "图片.txt"});
    // With no encoding given, each file is written back in its own encoding. Outputs counts the
    // replacements: 张三 occurs twice, so 2.
    BatchReplace replace({.path = {}, .find = u"张三", .with = u"李四", .deleteBlankLines = false,
                          .previousVersion = PreviousVersion::Deleted, .encoding = std::nullopt});
    const Outcome run = RunAll(files, replace);
    EXPECT_EQ(run.results.at(Library() / "替换.txt").outputs, 2);
    EXPECT_EQ(folder_.Get("书库/替换.txt"), EncodeAs(U"李四说：李四来了。\n", "GB18030"));
    // A text without the search string is reported as NothingFound, and the PNG as NotText.
    EXPECT_EQ(run.results.at(Library() / "无匹配.txt").reason, BatchReason::NothingFound);
    EXPECT_EQ(run.results.at(Library() / "图片.txt").reason, BatchReason::NotText);

    // 😀 has no form in GBK: that file fails untouched, the UTF-8 one after it is replaced.
    folder_.Put("书库/gbk.txt", EncodeAs(U"张三\n", "GB18030"));
    folder_.Put("书库/utf8.txt", EncodeAs(U"张三\n", "UTF-8"));
    BatchReplace emoji({.path = {}, .find = u"张三", .with = u"\U0001F600", .deleteBlankLines = false,
                        .previousVersion = PreviousVersion::Deleted, .encoding = std::nullopt});
    const Outcome second = RunAll(Listed({Library() / "gbk.txt", Library() / "utf8.txt"}), emoji);
    // The GBK-detected file fails as Unencodable with its bytes untouched. The failure does not
    // stop the batch, so the UTF-8 file after it is still replaced.
    EXPECT_EQ(second.results.at(Library() / "gbk.txt").reason, BatchReason::Unencodable);
    EXPECT_EQ(folder_.Get("书库/gbk.txt"), EncodeAs(U"张三\n", "GB18030"));
    EXPECT_EQ(second.results.at(Library() / "utf8.txt").status, BatchStatus::Done);
    EXPECT_EQ(folder_.Get("书库/utf8.txt"), EncodeAs(U"\U0001F600\n", "UTF-8"));
}

// 文本整理 over a folder: the same two rules and 排版 on a GBK and a UTF-8 novel, both written out as UTF-8.
CleanRequest Cleaning(std::vector<CleanRule> rules, OutputEncoding output) {
    // Layout on, at most one blank line kept, CR LF endings, and the previous version deleted.
    // Only the rules and the output encoding vary.
    CleanRequest request;
    request.rules = std::move(rules);
    request.layout = {.enabled = true, .keepOneBlankLine = true, .crlf = true};
    request.output = output;
    request.previousVersion = PreviousVersion::Deleted;
    return request;
}

TEST_F(BatchTest, CleansEachTextInPlaceToTheOutputEncoding) {
    using Kind = CleanRule::Kind;
    const std::vector<CleanRule> rules = {{Kind::Replace, u"张三", u"王五", true},
                                          {Kind::DeleteLine, u"本书来自", u"", true}};
    const std::u32string novel = U"第一章\n本书来自某某网站\n  张三说话。 \n\n\n张三走了。\n";
    // Traced from the novel: the 本书来自 line is deleted and the heading stays unindented. Body lines
    // lose their outer spaces and gain two U+3000. The two blank lines shrink to one, one blank
    // line comes after the heading, and every line ends in CR LF.
    const std::string expected =
        EncodeAs(U"第一章\r\n\r\n\u3000\u3000王五说话。\r\n\r\n\u3000\u3000王五走了。\r\n", "UTF-8");
    folder_.Put("书库/甲.txt", EncodeAs(novel, "GB18030"));
    folder_.Put("书库/乙.TXT", EncodeAs(novel, "UTF-8"));
    // A file already in the cleaned form is skipped as AlreadyClean and left byte for byte as it
    // was.
    folder_.Put("书库/已整理.txt", expected);
    const std::vector<BatchFile> files =
        Listed({Library() / "甲.txt", Library() / "乙.TXT", Library() / "已整理.txt", Library() / "图片.txt"});
    BatchClean clean(Cleaning(rules, OutputEncoding::Utf8));
    const Outcome run = RunAll(files, clean);
    // The GBK novel is rewritten in UTF-8 and ends identical to the UTF-8 one.
    EXPECT_EQ(folder_.Get("书库/甲.txt"), expected);
    EXPECT_EQ(folder_.Get("书库/乙.TXT"), expected);
    EXPECT_EQ(run.results.at(Library() / "甲.txt").status, BatchStatus::Done);
    EXPECT_GT(run.results.at(Library() / "甲.txt").outputs, 0);
    EXPECT_EQ(run.results.at(Library() / "已整理.txt").reason, BatchReason::AlreadyClean);
    EXPECT_EQ(folder_.Get("书库/已整理.txt"), expected);
    EXPECT_EQ(run.results.at(Library() / "图片.txt").reason, BatchReason::NotText);
    // Done: the two novels. Skipped: the clean file. Failed: the PNG.
    EXPECT_EQ(run.summary.done, 2);
    EXPECT_EQ(run.summary.skipped, 1);
    EXPECT_EQ(run.summary.failed, 1);
    EXPECT_FALSE(run.summary.halted);
}

TEST_F(BatchTest, CleaningFailsOnlyTheTextWhoseCharacterTheOutputCannotHold) {
    folder_.Put("书库/表情.txt", EncodeAs(U"笑\U0001F600了\n", "UTF-8"));
    folder_.Put("书库/普通.txt", EncodeAs(U"张三\n", "UTF-8"));
    const std::vector<BatchFile> files = Listed({Library() / "表情.txt", Library() / "普通.txt"});
    BatchClean clean(Cleaning({{CleanRule::Kind::Replace, u"张三", u"王五", true}}, OutputEncoding::Gbk));
    const Outcome run = RunAll(files, clean);
    const BatchFileResult& failed = run.results.at(Library() / "表情.txt");
    // Output in GBK cannot hold U+1F600. Only that file fails, its message naming the code point,
    // and repeats is false, so the batch goes on.
    EXPECT_EQ(failed.reason, BatchReason::Unrepresentable);
    EXPECT_FALSE(failed.repeats);
    EXPECT_NE(failed.message.find(u"U+1F600"), std::u16string::npos);
    EXPECT_EQ(folder_.Get("书库/表情.txt"), EncodeAs(U"笑\U0001F600了\n", "UTF-8"));
    // The plain file is written in GBK. Its characters have the same bytes in GB18030, so the
    // fixture's encoder can state the expected bytes.
    EXPECT_EQ(folder_.Get("书库/普通.txt"), EncodeAs(U"\u3000\u3000王五\r\n", "GB18030"));
    EXPECT_EQ(run.summary.done, 1);
    EXPECT_FALSE(run.summary.halted);
}

TEST_F(BatchTest, ABrokenRuleStopsTheBatchAtTheFirstText) {
    folder_.Put("书库/一.txt", EncodeAs(U"张三\n", "UTF-8"));
    folder_.Put("书库/二.txt", EncodeAs(U"张三\n", "UTF-8"));
    const std::vector<BatchFile> files = Listed({Library() / "一.txt", Library() / "二.txt"});
    BatchClean clean(Cleaning(
        {{CleanRule::Kind::Replace, u"张三", u"王五", true}, {CleanRule::Kind::Regex, u"(unclosed", u"x", true}},
        OutputEncoding::Utf8));
    const Outcome run = RunAll(files, clean);
    const BatchFileResult& first = run.results.at(Library() / "一.txt");
    // The broken rule fails the first file with repeats set and a message naming rule 2. The batch
    // halts, so the second file is never reached.
    EXPECT_EQ(first.reason, BatchReason::RuleFailed);
    EXPECT_TRUE(first.repeats);
    EXPECT_NE(first.message.find(u"第2条规则"), std::u16string::npos);
    EXPECT_TRUE(run.summary.halted);
    EXPECT_EQ(run.summary.notReached, 1);
    EXPECT_EQ(run.results.count(Library() / "二.txt"), 0u);
    // The first file keeps its bytes, although the first rule alone would have changed them.
    EXPECT_EQ(folder_.Get("书库/一.txt"), EncodeAs(U"张三\n", "UTF-8"));
    EXPECT_EQ(folder_.Get("书库/二.txt"), EncodeAs(U"张三\n", "UTF-8"));
}

// A converter that marks what it converts, handed in by the batch's request: used as it is.
class Marking : public ChineseConverter {
public:
    // Changes only 发 to 发's traditional form. A full conversion would also turn 头 into 頭, so 头發 in
    // the output proves that the converter in the request was the one used.
    std::u16string Convert(std::u16string_view text) const override {
        std::u16string marked(text);
        std::replace(marked.begin(), marked.end(), u'发', u'發');
        return marked;
    }
};

TEST_F(BatchTest, CleaningUsesTheConverterTheRequestBrings) {
    folder_.Put("书库/一.txt", EncodeAs(U"头发\n", "UTF-8"));
    folder_.Put("书库/二.txt", EncodeAs(U"发展\n", "GB18030"));
    CleanRequest request = Cleaning({}, OutputEncoding::Utf8);
    request.layout.enabled = false;
    // The conversion is named, yet the converter handed in takes its place.
    request.chinese = ChineseConversion::SimplifiedToTraditional;
    request.converter = std::make_shared<Marking>();
    BatchClean clean(request);
    const Outcome run = RunAll(Listed({Library() / "一.txt", Library() / "二.txt"}), clean);
    EXPECT_EQ(run.summary.done, 2);
    EXPECT_EQ(folder_.Get("书库/一.txt"), EncodeAs(U"头發\n", "UTF-8"));
    EXPECT_EQ(folder_.Get("书库/二.txt"), EncodeAs(U"發展\n", "UTF-8"));
}

// Without a converter handed in, the batch makes its own once and converts every file with it.
TEST_F(BatchTest, CleaningConvertsEveryFileWithTheConverterItMadeOnce) {
    // Building a real converter throws when its data cannot be loaded; the test is then skipped
    // instead of failed.
    try {
        MakeChineseConverter(ChineseConversion::SimplifiedToTraditional);
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    folder_.Put("书库/一.txt", EncodeAs(U"头发\n", "UTF-8"));
    folder_.Put("书库/二.txt", EncodeAs(U"头发\n", "GB18030"));
    CleanRequest request = Cleaning({}, OutputEncoding::Utf8);
    request.layout.enabled = false;
    request.chinese = ChineseConversion::SimplifiedToTraditional;
    BatchClean clean(request);
    const Outcome run = RunAll(Listed({Library() / "一.txt", Library() / "二.txt"}), clean);
    EXPECT_EQ(run.summary.done, 2);
    // The UTF-8 and the GB18030 source both end up as 頭髮 in UTF-8.
    EXPECT_EQ(folder_.Get("书库/一.txt"), EncodeAs(U"頭髮\n", "UTF-8"));
    EXPECT_EQ(folder_.Get("书库/二.txt"), EncodeAs(U"頭髮\n", "UTF-8"));
}

// An operation that answers from a script, to see what the batch makes of each answer.
class Scripted : public BatchOperation {
public:
    explicit Scripted(std::vector<BatchFileResult> answers) : answers_(std::move(answers)) {}
    // Reports each file half done, then returns the next scripted answer. at() throws if the batch
    // calls more often than there are answers.
    BatchFileResult Run(const fs::path&, const BatchStep& step) override {
        if (step.progress) step.progress(1, 2);
        return answers_.at(calls++);
    }
    // How many files the batch handed to Run.
    size_t calls = 0;

private:
    std::vector<BatchFileResult> answers_;
};

TEST(RunBatchTest, StopsBetweenFilesOnRequestAndOnACauseThatRepeats) {
    // The sizes sum to 100, the total every progress report must carry.
    const std::vector<BatchFile> files = {{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}};
    const BatchFileResult done{};
    BatchFileResult full{};
    full.status = BatchStatus::Failed;
    full.reason = BatchReason::WriteFailed;
    full.repeats = true;
    BatchFileResult once = full;
    once.repeats = false;

    struct Case {
        const char* what;
        // One answer per call, in the order the files are run.
        std::vector<BatchFileResult> answers;
        int stopAfter;  // files after which a stop is asked for; -1: never
        size_t calls;
        BatchSummary expected;  // done, skipped, failed, notReached, stopped, halted, haltedAt
    };
    const Case cases[] = {
        {"every file", {done, once, done, done}, -1, 4, {3, 0, 1, 0, false, false, 0}},
        {"a stop after two", {done, done, done, done}, 2, 2, {2, 0, 0, 2, true, false, 0}},
        {"a repeating cause", {done, full, done, done}, -1, 2, {1, 0, 1, 2, false, true, 1}},
        {"a repeating cause last", {done, done, done, full}, -1, 4, {3, 0, 1, 0, false, true, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted operation(c.answers);
        int ended = 0;
        int64_t lastBytes = -1;
        const BatchSummary s = RunBatch(files, All(files.size()), operation,
                                        {.stopRequested = [&] { return ended == c.stopAfter; },
                                         .started = {},
                                         .finished = [&](size_t, const BatchFileResult&) { ++ended; },
                                         .progress =
                                             [&](const BatchProgress& p) {
                                                 // Bytes done never go back, even with each file's
                                                 // half-way report.
                                                 EXPECT_GE(p.bytes, lastBytes);
                                                 EXPECT_EQ(p.totalBytes, 100);
                                                 lastBytes = p.bytes;
                                             }});
        EXPECT_EQ(operation.calls, c.calls);
        EXPECT_EQ(s.done, c.expected.done);
        EXPECT_EQ(s.failed, c.expected.failed);
        EXPECT_EQ(s.notReached, c.expected.notReached);
        EXPECT_EQ(s.stopped, c.expected.stopped);
        EXPECT_EQ(s.halted, c.expected.halted);
        if (s.halted) {
            EXPECT_EQ(s.haltedAt, c.expected.haltedAt);
        }
    }
}

TEST(RunBatchTest, RunsOnlyTheChosenFilesInTheirOrder) {
    const std::vector<BatchFile> files = {{"a", 1}, {"b", 1}, {"c", 1}};
    Scripted operation({{}, {}});
    std::vector<size_t> started;
    // Only the chosen indices run, in the order given: c, then a. The started callback gets
    // indices into files, not positions in the chosen list.
    RunBatch(files, {2, 0}, operation, {.stopRequested = {}, .started = [&](size_t i) { started.push_back(i); },
                                        .finished = {}, .progress = {}});
    EXPECT_EQ(started, (std::vector<size_t>{2, 0}));
}

TEST(NameFilterTest, FindsTheTextInAnyCaseOfAsciiLetters) {
    // An empty filter matches every name.
    EXPECT_TRUE(MatchesNameFilter(u"斗破苍穹.TXT", u""));
    EXPECT_TRUE(MatchesNameFilter(u"斗破苍穹.TXT", u"苍穹"));
    // ASCII letters match in either case, and Chinese text matches as it stands, anywhere in the
    // name.
    EXPECT_TRUE(MatchesNameFilter(u"Novel-ABC.txt", u"abc"));
    EXPECT_FALSE(MatchesNameFilter(u"斗破苍穹.txt", u"星辰"));
}

}  // namespace
