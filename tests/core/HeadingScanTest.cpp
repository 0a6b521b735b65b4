// The chapter modes' plan made from the headings found ahead by threads, each thread taking a part of
// the file at a time, against the plan made by reading the lines one after the other: the same piece
// ends, names and chapter count wherever the parts' boundaries fall (parts from one byte up, so that a
// boundary falls inside every heading, line feed and long line of the small texts below).
#include "runtime/SplitLines.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

namespace {

using split_detail::LineCutPlanner;

// Holds what one planner run reports: each piece end and name in callback order, the chapter count
// and the result. The defaulted == compares all four, so the same ends with other names or another
// count still differ.
struct Plan {
    std::vector<int64_t> ends;
    std::vector<std::u16string> names;
    int64_t chapters = 0;
    LineCutPlanner::Result result = LineCutPlanner::Result::Done;
    bool operator==(const Plan&) const = default;
};

// gtest uses this to print a Plan when an assertion fails. It shows the result as its integer
// value, the chapter count and the ends, but not the names.
void PrintTo(const Plan& plan, std::ostream* out) {
    *out << "result " << static_cast<int>(plan.result) << ", " << plan.chapters << " chapters, ends";
    for (const int64_t end : plan.ends) *out << ' ' << end;
}

// Runs one LineCutPlanner over the source, always naming pieces by number and heading. The tests
// pass part 0 for the line-by-line reference and a positive part for the scan by parts.
Plan PlanOf(const SplitSource& source, int64_t pieceSize, SplitMode mode, const HeadingRules* rules, int64_t part,
            const SplitControl* control = nullptr) {
    Plan plan;
    LineCutPlanner planner(
        source, pieceSize, SplitChoice{.mode = mode, .naming = PieceNaming::NumberAndHeading}, true,
        [&plan](int64_t end, std::u16string name) {
            plan.ends.push_back(end);
            plan.names.push_back(std::move(name));
            return true;
        },
        control, rules, part);
    plan.result = planner.Run();
    plan.chapters = planner.chapters();
    return plan;
}

// Appends text times times; zero times gives an empty string.
std::u32string Repeat(const std::u32string& text, size_t times) {
    std::u32string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct TextCase {
    const char* what;
    std::u32string text;
};

const std::u32string kLong = Repeat(U"长", 90);  // longer than any heading, and than the small pieces

const TextCase kTexts[] = {
    {"a heading at the very start and at the very end, no line feed after it",
     U"第一章 开始\n正文一行\n　　又一行\n第二章 结束"},
    {"a heading at the very end with its line feed", U"第一章 开始\n正文一行\n第二章 结束\n"},
    {"CR LF", U"第一章 开始\r\n正文一行\r\n\r\n第二章 中\r\n正文\r\n第三章 结束\r\n"},
    {"text before the first heading", U"楔子的一行\n\n第一章 开始\n正文\n第二章 又\n正文"},
    {"only blanks before the first heading", U"\n　　\n \t\n第一章 开始\n正文\n第二章 又\n正文\n"},
    {"lines longer than any heading, one of them the last",
     U"第一章 开始\n" + kLong + U"\n第二章 又\n正文\n" + kLong + U"\n第三章 " + kLong + U"\n" + kLong},
    {"a chapter far longer than a piece, blanks and headings close together",
     U"　第一章 开始\n" + Repeat(U"一二三四五六七\n", 12) + U"第二章\n第三章\n\n  第四章 完\n" +
         Repeat(U"正文正文\n", 6)},
    {"no heading at all", Repeat(U"正文正文正文\n", 8) + kLong},
    {"headings that are too long to be one", U"第一章" + kLong + U"\n正文\n第二章 短\n正文\n"},
};

// Piece sizes run from 1 up to 100000, which is more than the byte size of every text in kTexts.
const int64_t kPieceSizes[] = {1, 7, 40, 100000};
const SplitMode kModes[] = {SplitMode::ByChapters, SplitMode::OneChapterEach};

// Every text, part size, piece size and mode, with the rules given, in the encoding given.
void ExpectSamePlans(const char* iconvName, const std::string& bom, const HeadingRules* rules,
                     const std::vector<TextCase>& texts) {
    TempFolder folder;
    for (const TextCase& text : texts) {
        SCOPED_TRACE(text.what);
        // The BOM goes before the encoded text, so every byte offset in the file, and the size
        // below, counts it. bomLength tells the reader how many bytes that is.
        const std::string bytes = bom + EncodeAs(text.text, iconvName);
        folder.Put("book.txt", bytes);
        // Any iconv name other than UTF-8 maps to Gbk, which is how the GB18030 bytes are read.
        const DetectedEncoding encoding{
            .encoding = std::string(iconvName) == "UTF-8" ? TextEncoding::Utf8 : TextEncoding::Gbk,
            .bomLength = static_cast<int>(bom.size())};
        const SplitSource source{.path = folder.Path("book.txt"), .encoding = encoding,
                                 .size = static_cast<int64_t>(bytes.size())};
        for (const SplitMode mode : kModes) {
            for (const int64_t pieceSize : kPieceSizes) {
                SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", piece " << pieceSize);
                const Plan lineByLine = PlanOf(source, pieceSize, mode, rules, 0);
                ASSERT_EQ(lineByLine.result, LineCutPlanner::Result::Done);
                // Both checks stop the comparisons below from passing against an empty or failed
                // plan. Part sizes then run 1, 2, 3, 5, 8, 13, …, each the sum of the two before
                // it (swap, then add). They stop once twice the part is more than the file size,
                // so every run has at least two parts.
                ASSERT_FALSE(lineByLine.ends.empty());
                // A part of one byte puts a boundary everywhere; the longer ones, after the lines read past
                // a part's end.
                for (int64_t part = 1, next = 2; 2 * part <= source.size; std::swap(part, next), next += part)
                    ASSERT_EQ(PlanOf(source, pieceSize, mode, rules, part), lineByLine) << "part " << part;
            }
        }
    }
}

struct EncodingCase {
    const char* iconvName;
    std::string bom;
};
// GB18030 without a BOM, and UTF-8 both without and with its three-byte BOM.
const EncodingCase kEncodings[] = {{"GB18030", ""}, {"UTF-8", ""}, {"UTF-8", "\xEF\xBB\xBF"}};

TEST(HeadingScanTest, ThePlanIsTheLineByLinePlanWhereverThePartsEnd) {
    const std::vector<TextCase> texts(std::begin(kTexts), std::end(kTexts));
    for (const EncodingCase& encoding : kEncodings) {
        SCOPED_TRACE(encoding.iconvName + std::string(encoding.bom.empty() ? "" : " with BOM"));
        ExpectSamePlans(encoding.iconvName, encoding.bom, nullptr, texts);
    }
}

TEST(HeadingScanTest, UserStylesAndUntickedHeadingsAreHeededInEveryPart) {
    const std::vector<TextCase> texts = {
        {"styles, one a regular expression, and the built-in rule",
         U"卷一 风起\n正文\n〖3〗 归来\n正文正文\n第一章 开始\n正文\n卷二\n" + kLong + U"\n〖4〗 去\n终"},
    };
    for (const EncodingCase& encoding : kEncodings) {
        SCOPED_TRACE(encoding.iconvName);
        // Both ExpectSamePlans calls share these rules, which change between the calls: first
        // styles only, then with exclusions added.
        auto rules = std::make_shared<HeadingRules>();
        HeadingStyleError error;
        // Two styles besides the built-in rule; ASSERT_TRUE ends the test here if SetStyles
        // refuses them.
        ASSERT_TRUE(rules->SetStyles({{u"〖#〗*", false}, {u"^卷[一二三四]", true}}, &error));
        ExpectSamePlans(encoding.iconvName, encoding.bom, rules.get(), texts);

        // Unticked: 第一章 and 卷二 (where they begin in this encoding).
        const std::string bytes = encoding.bom + EncodeAs(texts[0].text, encoding.iconvName);
        std::vector<int64_t> unticked;
        // Each unticked heading is given by the byte offset of its first occurrence in the bytes,
        // BOM included, which is where it begins in book.txt.
        for (const char32_t* heading : {U"第一章", U"卷二"})
            unticked.push_back(static_cast<int64_t>(bytes.find(EncodeAs(heading, encoding.iconvName))));
        rules->SetExcluded(unticked);
        ExpectSamePlans(encoding.iconvName, encoding.bom, rules.get(), texts);
        // A new folder is needed because the one inside ExpectSamePlans went out of scope when it
        // returned.
        const TempFolder folder;
        folder.Put("book.txt", bytes);
        const SplitSource source{
            .path = folder.Path("book.txt"),
            .encoding = {.encoding = std::string(encoding.iconvName) == "UTF-8" ? TextEncoding::Utf8 : TextEncoding::Gbk,
                         .bomLength = static_cast<int>(encoding.bom.size())},
            .size = static_cast<int64_t>(bytes.size())};
        // Five headings match (卷一, 〖3〗, 第一章, 卷二, 〖4〗). With two unticked, three chapters remain,
        // here with parts of 5 bytes and a piece size above the file size.
        EXPECT_EQ(PlanOf(source, 100000, SplitMode::OneChapterEach, rules.get(), 5).chapters, 3);
    }
}

TEST(HeadingScanTest, AFileShorterThanItWasAndAStopEndThePlanAsTheyDidLineByLine) {
    const TempFolder folder;
    // 3000 repeats make a file many times larger than 512 bytes, so the runs below have many parts
    // to read.
    const std::string bytes = EncodeAs(Repeat(U"第一章 开始\n正文正文正文\n", 3000), "GB18030");
    folder.Put("book.txt", bytes);
    const SplitSource whole{.path = folder.Path("book.txt"), .encoding = {}, .size = static_cast<int64_t>(bytes.size())};
    // The longer source claims 5000 bytes more than the file holds, so reading runs out before the
    // stated size. Line by line and with 512-byte parts, both must report ReadFailed.
    SplitSource longer = whole;
    longer.size += 5000;
    for (const SplitMode mode : kModes) {
        EXPECT_EQ(PlanOf(longer, 2000, mode, nullptr, 0).result, LineCutPlanner::Result::ReadFailed);
        EXPECT_EQ(PlanOf(longer, 2000, mode, nullptr, 512).result, LineCutPlanner::Result::ReadFailed);

        // Stopped at the first question, with parts still being read.
        const SplitControl stop{.stopRequested = [] { return true; }, .progress = {}};
        EXPECT_EQ(PlanOf(whole, 2000, mode, nullptr, 512, &stop).result, LineCutPlanner::Result::Stopped);
    }
}

}  // namespace
