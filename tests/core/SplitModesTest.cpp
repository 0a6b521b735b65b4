// Splitting at line ends and by chapters, on small novels whose cut points are worked out by hand: each
// piece size holds exactly 14 Chinese characters, and the fixtures are chosen so that the same pieces
// come out in every encoding (a line feed takes no more room than a Chinese character in any of them).
// Every fixture is encoded by iconv, never by the code under test.
#include "runtime/Split.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

struct Encoding {
    const char* what;
    const char* iconvName;
    TextEncoding encoding;
    bool withBom;
};

const Encoding kEncodings[] = {
    {"GBK", "GB18030", TextEncoding::Gbk, false},
    {"UTF-8", "UTF-8", TextEncoding::Utf8, false},
    {"UTF-8 with BOM", "UTF-8", TextEncoding::Utf8, true},
    {"UTF-16 LE with BOM", "UTF-16LE", TextEncoding::Utf16Le, true},
    {"UTF-16 BE with BOM", "UTF-16BE", TextEncoding::Utf16Be, true},
    {"UTF-16 LE", "UTF-16LE", TextEncoding::Utf16Le, false},
};

std::u32string Repeat(const std::u32string& text, size_t times) {
    std::u32string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::u32string EncodeAs32(int number) {
    const std::string digits = std::to_string(number);
    return std::u32string(digits.begin(), digits.end());
}

std::u32string Join(const std::vector<std::u32string>& pieces) {
    std::u32string all;
    for (const std::u32string& piece : pieces) all += piece;
    return all;
}

struct ModeCase {
    const char* what;
    SplitMode mode;
    std::vector<std::u32string> pieces;  // the text is these joined
    int64_t chapters;
};

// 上 (U+4E0A) holds a byte 0x0A in UTF-16, which must not be taken for a line feed.
const std::u32string kLongLine = Repeat(U"长", 20);

const ModeCase kModeCases[] = {
    {"at line ends: a longer line is cut between characters",
     SplitMode::BySizeAtLineEnds,
     {U"一二三四\n五\n", U"七八九十一二三上四五六七八九", U"十一\n甲乙丙丁戊己庚辛\n", U"子丑寅卯辰"},
     0},
    {"by chapters without any heading: at line ends",
     SplitMode::ByChapters,
     {U"一二三四\n五\n", U"七八九十一二三上四五六七八九", U"十一\n甲乙丙丁戊己庚辛\n", U"子丑寅卯辰"},
     0},
    {"one chapter each without any heading: at line ends",
     SplitMode::OneChapterEach,
     {U"一二三四\n五\n", U"七八九十一二三上四五六七八九", U"十一\n甲乙丙丁戊己庚辛\n", U"子丑寅卯辰"},
     0},
    // The preface goes with the first chapter; the second chapter is longer than a piece and is cut at
    // line ends, its last part ending its piece; the fifth holds a line longer than a piece.
    {"by chapters",
     SplitMode::ByChapters,
     {U"书名\n第一章\n上乙丙\n", U"第二章\n子丑寅卯辰午未申\n", U"子丑寅卯辰午未申\n酉\n", U"第三章\n第四章\n地\n",
      U"第五章\n", Repeat(U"长", 14), Repeat(U"长", 6)},
     5},
    {"one chapter each, whatever its size",
     SplitMode::OneChapterEach,
     {U"书名\n", U"第一章\n上乙丙\n", U"第二章\n子丑寅卯辰午未申\n子丑寅卯辰午未申\n酉\n", U"第三章\n", U"第四章\n地\n",
      U"第五章\n" + kLongLine},
     5},
    {"one chapter each: no piece for an empty preface",
     SplitMode::OneChapterEach,
     {U"　　第一章 开端\r\n甲\r\n", U"Chapter 2\r\n乙\r\n"},
     2},
    {"one chapter each: a blank preface goes with the first chapter",
     SplitMode::OneChapterEach,
     {U"\r\n　　 \n\t\n第一章\n甲\n", U"第二章\n乙"},
     2},
    {"by chapters: whole chapters as many as fit",
     SplitMode::ByChapters,
     {U"序章\n甲乙\n第一章\n丙\n", U"第二章\n丁戊己庚辛壬\n"},
     3},
};

class SplitModes : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(SplitModes, CutPointsOfEachModeInEveryEncoding) {
    for (const Encoding& e : kEncodings) {
        const std::string bom = e.withBom ? EncodeAs(U"\xFEFF", e.iconvName) : "";
        const int64_t size = static_cast<int64_t>(bom.size() + EncodeAs(Repeat(U"字", 14), e.iconvName).size());
        for (const ModeCase& c : kModeCases) {
            SCOPED_TRACE(std::string(e.what) + ", " + c.what);
            const std::string bytes = bom + EncodeAs(Join(c.pieces), e.iconvName);
            folder_.Put("book.txt", bytes);
            const SplitSource source{.path = folder_.Path("book.txt"),
                                     .encoding = {.encoding = e.encoding, .bomLength = static_cast<int>(bom.size())},
                                     .size = static_cast<int64_t>(bytes.size())};
            SplitPlan plan;
            SystemError error = 0;
            ASSERT_TRUE(PlanSplit(source, size, &plan, &error, {.mode = c.mode}));
            EXPECT_EQ(plan.chapters, c.chapters);
            ASSERT_EQ(plan.count, static_cast<int64_t>(c.pieces.size()));
            // A plan of more pieces than it keeps the ends of has the rest found again while writing.
            SplitPlan shortPlan = plan;
            shortPlan.ends.resize(1);
            for (const SplitPlan* written : {&plan, &shortPlan}) {
                const TempFolder out;
                const SplitOutcome outcome = WritePieces(*written, out.path(), u"p");
                EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
                ASSERT_EQ(outcome.written, plan.count);
                EXPECT_EQ(out.Names().size(), c.pieces.size());
                for (size_t i = 0; i < c.pieces.size(); ++i) {
                    const std::string name = "p_" + Utf8(PieceNumber(static_cast<int64_t>(i) + 1, 2)) + ".txt";
                    EXPECT_EQ(out.Get(name), bom + EncodeAs(c.pieces[i], e.iconvName)) << name;
                }
            }
        }
    }
}

struct NamingCase {
    SplitMode mode;
    std::vector<std::u32string> pieces;  // the text is these joined
    std::vector<std::u32string> names;   // the heading each piece's name ends with, if any
};

const NamingCase kNamingCases[] = {
    {SplitMode::OneChapterEach,
     {U"书名\n", U"第一章 开端\n上乙丙\n", U"第二章 风/雨\n子丑\n", U"　第三章：*谁*？\r\n地\n", U"番外 😀\n",
      U"Chapter 9 <end>.\n长"},
     {U"", U"第一章 开端", U"第二章 风_雨", U"第三章：_谁_？", U"番外 😀", U"Chapter 9 _end_"}},
    // The parts of a chapter cut for its size after the first hold no heading.
    {SplitMode::ByChapters,
     {U"书名\n第一章\n上乙丙\n", U"第二章\n子丑寅卯辰午未申\n", U"子丑寅卯辰午未申\n酉\n", U"第三章\n第四章\n地\n",
      U"第五章\n", Repeat(U"长", 14), Repeat(U"长", 6)},
     {U"第一章", U"第二章", U"", U"第三章", U"第五章", U"", U""}},
};

TEST_F(SplitModes, PiecesAreNamedByTheirFirstHeading) {
    for (const Encoding& e : kEncodings) {
        for (const NamingCase& c : kNamingCases) {
            SCOPED_TRACE(e.what);
            const std::string bom = e.withBom ? EncodeAs(U"\xFEFF", e.iconvName) : "";
            const int64_t size = static_cast<int64_t>(bom.size() + EncodeAs(Repeat(U"字", 14), e.iconvName).size());
            const std::string bytes = bom + EncodeAs(Join(c.pieces), e.iconvName);
            folder_.Put("book.txt", bytes);
            const SplitSource source{.path = folder_.Path("book.txt"),
                                     .encoding = {.encoding = e.encoding, .bomLength = static_cast<int>(bom.size())},
                                     .size = static_cast<int64_t>(bytes.size())};
            SplitPlan plan;
            SystemError error = 0;
            ASSERT_TRUE(PlanSplit(source, size, &plan, &error, {.mode = c.mode, .naming = PieceNaming::NumberAndHeading}));
            ASSERT_EQ(plan.count, static_cast<int64_t>(c.pieces.size()));
            const TempFolder out;
            ASSERT_EQ(WritePieces(plan, out.path(), u"p").written, plan.count);
            EXPECT_EQ(out.Names().size(), c.pieces.size());
            for (size_t i = 0; i < c.pieces.size(); ++i) {
                const std::string number = Utf8(PieceNumber(static_cast<int64_t>(i) + 1, 2));
                // Code page 936 reads a GB18030 four-byte character (😀) as one U+FFFD, named "_".
                std::u32string heading = c.names[i];
                if (e.encoding == TextEncoding::Gbk) std::replace(heading.begin(), heading.end(), U'😀', U'_');
                const std::string name =
                    "p_" + number + (heading.empty() ? "" : "_" + EncodeAs(heading, "UTF-8")) + ".txt";
                EXPECT_EQ(PlannedPiecePath(plan, out.path(), u"p", static_cast<int64_t>(i) + 1).native(),
                          out.path() + "/" + name);
                EXPECT_EQ(out.Get(name), bom + EncodeAs(c.pieces[i], e.iconvName)) << "piece " << i + 1;
            }
        }
    }
}

// A novel of a few MiB, so that lines and headings fall across the blocks the file is read in:
// lines of every length up to 400 characters, a heading every 37 lines, and one line longer than a block.
struct LongNovel {
    std::u32string text;
    std::vector<std::u32string> headings;  // the heading lines, without their line breaks
};

LongNovel MakeLongNovel() {
    LongNovel novel{U"书名\n作者\n", {}};
    const std::u32string words = U"天下大势分久必合合久必分上下左右，。";
    for (int line = 0; line < 9000; ++line) {
        if (line % 37 == 5) {
            novel.headings.push_back((line % 2 ? U"　　第" : U"第") + EncodeAs32(line / 37 + 1) + U"章 标题");
            novel.text += novel.headings.back() + (line % 3 ? U"\n" : U"\r\n");
            continue;
        }
        const size_t length = line == 4000 ? (1 << 20) : static_cast<size_t>(line * 7919 % 401);
        for (size_t i = 0; i < length; ++i) novel.text += words[(i + static_cast<size_t>(line)) % words.size()];
        novel.text += U"\n";
    }
    return novel;
}

TEST_F(SplitModes, LongNovelAcrossReadBlocks) {
    const LongNovel novel = MakeLongNovel();
    const Encoding encodings[] = {{"GBK", "GB18030", TextEncoding::Gbk, false},
                                  {"UTF-16 BE with BOM", "UTF-16BE", TextEncoding::Utf16Be, true}};
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.what);
        const std::string bom = e.withBom ? EncodeAs(U"\xFEFF", e.iconvName) : "";
        const std::string bytes = bom + EncodeAs(novel.text, e.iconvName);
        folder_.Put("book.txt", bytes);
        const SplitSource source{.path = folder_.Path("book.txt"),
                                 .encoding = {.encoding = e.encoding, .bomLength = static_cast<int>(bom.size())},
                                 .size = static_cast<int64_t>(bytes.size())};
        const int64_t size = 100000;
        std::vector<std::string> encodedHeadings;
        for (const std::u32string& heading : novel.headings) encodedHeadings.push_back(EncodeAs(heading, e.iconvName));
        for (const SplitMode mode : {SplitMode::ByChapters, SplitMode::OneChapterEach}) {
            SplitPlan plan;
            SystemError error = 0;
            ASSERT_TRUE(PlanSplit(source, size, &plan, &error, {.mode = mode}));
            EXPECT_EQ(plan.chapters, static_cast<int64_t>(novel.headings.size()));
            const TempFolder out;
            ASSERT_EQ(WritePieces(plan, out.path(), u"p").written, plan.count);
            std::string joined = bom;
            size_t headingsFirst = 0;
            for (int64_t i = 1; i <= plan.count; ++i) {
                const std::string piece = out.Get("p_" + Utf8(PieceNumber(i, plan.digits)) + ".txt");
                ASSERT_EQ(piece.compare(0, bom.size(), bom), 0);
                ASSERT_GT(piece.size(), bom.size());
                if (mode == SplitMode::ByChapters) {
                    EXPECT_LE(static_cast<int64_t>(piece.size()), size);
                }
                for (const std::string& heading : encodedHeadings) {
                    if (piece.compare(bom.size(), heading.size(), heading) == 0) {
                        ++headingsFirst;
                        break;
                    }
                }
                joined += piece.substr(bom.size());
            }
            EXPECT_EQ(joined, bytes);
            if (mode == SplitMode::OneChapterEach) {
                EXPECT_EQ(plan.count, static_cast<int64_t>(novel.headings.size()) + 1);
                EXPECT_EQ(headingsFirst, novel.headings.size());
            } else {
                // Only the first piece and the parts of the chapter with the long line (2 MiB: two bytes a
                // character in both encodings) begin elsewhere.
                const size_t longChapterParts = (2 << 20) / static_cast<size_t>(size) + 2;
                EXPECT_GE(headingsFirst + 1 + longChapterParts, static_cast<size_t>(plan.count));
            }
        }
    }
}

// Headings wherever they fall among the planner's reads and the blocks it looks for line feeds in:
// lines of every length, CR LF or LF, near misses that begin like headings, an indented heading, a
// heading first in the file and one last without a line feed. One chapter each ends every piece just
// before a heading.
TEST_F(SplitModes, HeadingsAtEveryOffsetOfTheReads) {
    for (const Encoding& e : {kEncodings[0], kEncodings[1]}) {
        SCOPED_TRACE(e.what);
        std::string bytes;
        std::vector<int64_t> headings;
        uint32_t seed = 7;
        const auto next = [&seed] {
            seed = seed * 1103515245 + 12345;
            return seed >> 16;
        };
        int number = 1;
        const auto heading = [&](const std::u32string& indent, const std::u32string& end) {
            headings.push_back(static_cast<int64_t>(bytes.size()));
            std::u32string digits;
            for (const char c : std::to_string(number++)) digits += static_cast<char32_t>(c);
            bytes += EncodeAs(indent + U"第" + digits + U"章" + end, e.iconvName);
        };
        heading(U"", U"\n");
        while (bytes.size() < 300000) {
            switch (next() % 8) {
            case 0:
                heading(next() % 2 ? U"　　" : U"", next() % 2 ? U"\r\n" : U"\n");
                break;
            case 1:
                bytes += EncodeAs(U"第一次来\n", e.iconvName);
                break;
            default:
                bytes += EncodeAs(Repeat(U"甲", next() % 90) + (next() % 2 ? U"\r\n" : U"\n"), e.iconvName);
            }
        }
        heading(U"", U"");
        folder_.Put("book.txt", bytes);
        const SplitSource source{.path = folder_.Path("book.txt"),
                                 .encoding = {.encoding = e.encoding, .bomLength = 0},
                                 .size = static_cast<int64_t>(bytes.size())};
        SplitPlan plan;
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit(source, 1000, &plan, &error, {.mode = SplitMode::OneChapterEach}));
        std::vector<int64_t> ends(headings.begin() + 1, headings.end());
        ends.push_back(source.size);
        EXPECT_EQ(plan.ends, ends);
        ASSERT_TRUE(PlanSplit(source, 1000, &plan, &error, {.mode = SplitMode::ByChapters}));
        EXPECT_EQ(plan.chapters, static_cast<int64_t>(headings.size()));
    }
}

// Pieces sized in 字: characters of the text, a pair one, line breaks not counted.
struct CharacterCase {
    const char* what;
    SplitMode mode;
    int64_t size;                        // in 字
    std::vector<std::u32string> pieces;  // the text is these joined
};

const CharacterCase kCharacterCases[] = {
    {"by size: a pair is one 字, line breaks none",
     SplitMode::BySize,
     4,
     {U"一二\r\n三四", U"五\n六😀七", U"八"}},
    {"by size: the line break after a full piece goes with it", SplitMode::BySize, 4, {U"甲乙丙丁\r\n", U"戊"}},
    {"at line ends: a longer line is cut between characters",
     SplitMode::BySizeAtLineEnds,
     5,
     {U"一二\r\n三四五\n", U"六七八九十", U"甲乙\n丙"}},
    // Counted with their line feeds these would be cut elsewhere.
    {"by chapters", SplitMode::ByChapters, 7, {U"书名\n第一章\n甲乙\n", U"第二章\n丙丁戊己\n", U"第三章\n庚"}},
};

// The pieces' encodings, as iconv names them, with their byte-order marks.
struct OutputEncodingCase {
    const char* what;
    OutputEncoding encoding;
    const char* iconvName;  // null: the file's own
    const char* bom;
};

const OutputEncodingCase kOutputEncodings[] = {
    {"unchanged", OutputEncoding::Unchanged, nullptr, ""},
    {"GBK", OutputEncoding::Gbk, "GB18030", ""},
    {"UTF-8", OutputEncoding::Utf8, "UTF-8", ""},
    {"UTF-8 with BOM", OutputEncoding::Utf8WithBom, "UTF-8", "\xEF\xBB\xBF"},
    {"UTF-16 LE with BOM", OutputEncoding::Utf16LeWithBom, "UTF-16LE", "\xFF\xFE"},
};

SplitSource PutBook(TempFolder& folder, const std::string& bytes, const Encoding& e, const std::string& bom) {
    folder.Put("book.txt", bytes);
    return {.path = folder.Path("book.txt"),
            .encoding = {.encoding = e.encoding, .bomLength = static_cast<int>(bom.size())},
            .size = static_cast<int64_t>(bytes.size())};
}

TEST_F(SplitModes, PiecesSizedInCharacters) {
    for (const Encoding& e : kEncodings) {
        const std::string bom = e.withBom ? EncodeAs(U"\xFEFF", e.iconvName) : "";
        for (const OutputEncodingCase& target : {kOutputEncodings[0], kOutputEncodings[4]}) {
            for (const CharacterCase& c : kCharacterCases) {
                SCOPED_TRACE(std::string(e.what) + " to " + target.what + ", " + c.what);
                const SplitSource source = PutBook(folder_, bom + EncodeAs(Join(c.pieces), e.iconvName), e, bom);
                SplitPlan plan;
                SystemError error = 0;
                // Code page 936 does not read GB18030's four-byte characters (😀): converted, they are "?".
                ASSERT_TRUE(PlanSplit(source, c.size, &plan, &error,
                                      {.mode = c.mode,
                                       .unit = SizeUnit::Characters,
                                       .encoding = target.encoding,
                                       .questionMarks = true}));
                ASSERT_EQ(plan.count, static_cast<int64_t>(c.pieces.size()));
                SplitPlan shortPlan = plan;
                shortPlan.ends.resize(1);
                for (const SplitPlan* written : {&plan, &shortPlan}) {
                    const TempFolder out;
                    ASSERT_EQ(WritePieces(*written, out.path(), u"p").written, plan.count);
                    for (size_t i = 0; i < c.pieces.size(); ++i) {
                        std::u32string piece = c.pieces[i];
                        if (target.iconvName && e.encoding == TextEncoding::Gbk)
                            std::replace(piece.begin(), piece.end(), U'😀', U'?');
                        const std::string expected = target.iconvName ? target.bom + EncodeAs(piece, target.iconvName)
                                                                      : bom + EncodeAs(piece, e.iconvName);
                        EXPECT_EQ(out.Get("p_0" + std::to_string(i + 1) + ".txt"), expected) << "piece " << i + 1;
                    }
                }
            }
        }
    }
}

// A novel every encoding can hold: Chinese, full-width and ASCII punctuation, Latin letters with marks,
// CR LF and LF, headings.
std::u32string ConvertibleNovel() {
    std::u32string text = U"书名：测试 Test\r\n";
    const std::u32string words = U"天下大势，分久必合。Café “é” 合久必分！ab\t上下";
    for (int line = 0; line < 120; ++line) {
        if (line % 17 == 3) text += U"第" + EncodeAs32(line / 17 + 1) + U"章 标题\r\n";
        for (int i = 0; i < line * 7 % 53; ++i) text += words[static_cast<size_t>(i + line) % words.size()];
        text += line % 2 ? U"\n" : U"\r\n";
    }
    return text;
}

TEST_F(SplitModes, PiecesSizedInTheBytesOfTheirEncoding) {
    const std::u32string text = ConvertibleNovel();
    for (const Encoding& e : kEncodings) {
        const std::string bom = e.withBom ? EncodeAs(U"\xFEFF", e.iconvName) : "";
        const SplitSource source = PutBook(folder_, bom + EncodeAs(text, e.iconvName), e, bom);
        for (const OutputEncodingCase& target : kOutputEncodings) {
            const std::string pieceBom = target.iconvName ? target.bom : bom;
            const char* pieceEncoding = target.iconvName ? target.iconvName : e.iconvName;
            const std::string converted = EncodeAs(text, pieceEncoding);
            for (const SplitMode mode : {SplitMode::BySize, SplitMode::BySizeAtLineEnds, SplitMode::ByChapters}) {
                for (const int64_t size : {int64_t{40}, int64_t{333}, int64_t{4096}}) {
                    SCOPED_TRACE(std::string(e.what) + " to " + target.what + ", mode " +
                                 std::to_string(static_cast<int>(mode)) + ", size " + std::to_string(size));
                    SplitPlan plan;
                    SystemError error = 0;
                    ASSERT_TRUE(PlanSplit(source, size, &plan, &error, {.mode = mode, .encoding = target.encoding}));
                    EXPECT_EQ(plan.unconvertible.count, 0);
                    const TempFolder out;
                    ASSERT_EQ(WritePieces(plan, out.path(), u"p").written, plan.count);
                    std::string joined;
                    for (int64_t i = 1; i <= plan.count; ++i) {
                        const std::string piece = out.Get("p_" + Utf8(PieceNumber(i, plan.digits)) + ".txt");
                        ASSERT_EQ(piece.compare(0, pieceBom.size(), pieceBom), 0) << "piece " << i;
                        EXPECT_LE(static_cast<int64_t>(piece.size()), size) << "piece " << i;
                        // Whole characters only, and by size as much as fits (no character is over 4 bytes).
                        EXPECT_TRUE(DecodesAs(piece.substr(pieceBom.size()), pieceEncoding)) << "piece " << i;
                        if (mode == SplitMode::BySize && i < plan.count) {
                            EXPECT_GT(static_cast<int64_t>(piece.size()) + 4, size) << "piece " << i;
                        }
                        joined += piece.substr(pieceBom.size());
                    }
                    EXPECT_EQ(joined, converted);
                }
            }
        }
    }
}

TEST_F(SplitModes, CharactersThePiecesEncodingCannotHold) {
    // 😀 and 한 have no GBK form; the UTF-8 file also holds a byte that is no character.
    const std::string bytes = EncodeAs(U"第一章\n甲😀乙\n丙\n", "UTF-8") + "\xFF" + EncodeAs(U"丁\n第二章\n한\n", "UTF-8");
    const Encoding utf8{"UTF-8", "UTF-8", TextEncoding::Utf8, false};
    const SplitSource source = PutBook(folder_, bytes, utf8, "");
    for (const SplitMode mode : {SplitMode::BySize, SplitMode::BySizeAtLineEnds, SplitMode::ByChapters,
                                 SplitMode::OneChapterEach}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SplitChoice choice{.mode = mode, .encoding = OutputEncoding::Gbk};
        SplitPlan plan;
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit(source, 12, &plan, &error, choice));
        EXPECT_EQ(plan.unconvertible.count, 3);
        ASSERT_EQ(plan.unconvertible.first.size(), 3u);
        const std::pair<char32_t, int64_t> named[] = {{U'😀', 2}, {0xFFFD, 4}, {U'한', 6}};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(plan.unconvertible.first[i].character, named[i].first) << i;
            EXPECT_EQ(plan.unconvertible.first[i].line, named[i].second) << i;
        }
        {
            const TempFolder out;
            const SplitOutcome outcome = WritePieces(plan, out.path(), u"p");
            EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
            EXPECT_TRUE(outcome.unconvertible);
            EXPECT_TRUE(out.Names().empty());
        }
        plan.choice.questionMarks = true;
        const TempFolder out;
        ASSERT_EQ(WritePieces(plan, out.path(), u"p").written, plan.count);
        std::string joined;
        for (int64_t i = 1; i <= plan.count; ++i) {
            const std::string piece = out.Get("p_" + Utf8(PieceNumber(i, plan.digits)) + ".txt");
            if (mode != SplitMode::OneChapterEach) {
                EXPECT_LE(piece.size(), 12u);
            }
            joined += piece;
        }
        EXPECT_EQ(joined, EncodeAs(U"第一章\n甲?乙\n丙\n?丁\n第二章\n?\n", "GB18030"));
    }
    // A GBK file holding a four-byte character of GB18030, which code page 936 does not read.
    const Encoding gbk{"GBK", "GB18030", TextEncoding::Gbk, false};
    const SplitSource fourByte = PutBook(folder_, EncodeAs(U"甲\n乙😀\n", "GB18030"), gbk, "");
    SplitPlan plan;
    SystemError error = 0;
    ASSERT_TRUE(PlanSplit(fourByte, 100, &plan, &error, {.encoding = OutputEncoding::Utf8}));
    EXPECT_EQ(plan.unconvertible.count, 1);
    ASSERT_EQ(plan.unconvertible.first.size(), 1u);
    EXPECT_EQ(plan.unconvertible.first[0].line, 2);
}

TEST(HeadingFileName, CharactersAFileNameCannotHoldBecomeUnderscores) {
    const std::u16string longRun(36, u'长');
    const std::pair<std::u16string, std::u32string> cases[] = {
        {u"第一章 开端", U"第一章 开端"},
        {u"第1章 A/B\\C:D*E?F\"G<H>I|J", U"第1章 A_B_C_D_E_F_G_H_I_J"},
        {u"第二章\t风\x01雨\x7F", U"第二章_风_雨_"},
        {u"第三章 完...", U"第三章 完"},
        {u"第四章 . .", U"第四章"},
        // Characters GBK lacks stay: a name is UTF-16 on Windows.
        {u"番外 😀 春", U"番外 😀 春"},
        {u"第𠀀章 한국어 é ß", U"第𠀀章 한국어 é ß"},
        // Half of a pair alone is no character.
        {u"Chapter 12: \xD800", U"Chapter 12_ _"},
        {u"第八章 \xDC00\xD83D", U"第八章 __"},
        // U+FFFD, what a four-byte character of GB18030 in a GBK heading reads as, is no character
        // either.
        {u"第十一章 \xFFFD春\xFFFD", U"第十一章 _春_"},
        {u"第五章 " + std::u16string(50, u'长'), U"第五章 " + Repeat(U"长", 36)},
        {u"第六章" + longRun + u" 。", U"第六章" + Repeat(U"长", 36)},
        // A pair counts as one character: the fortieth is 😀 whole, 𠀀 a forty-first is dropped whole.
        {u"第七章" + longRun + u"😀😀", U"第七章" + Repeat(U"长", 36) + U"😀"},
        {u"第九章" + longRun + u"长𠀀", U"第九章" + Repeat(U"长", 37)},
        {u"第十章" + longRun + u"𠀀\xD800", U"第十章" + Repeat(U"长", 36) + U"𠀀"},
    };
    for (const auto& [heading, name] : cases)
        EXPECT_EQ(Utf8(HeadingFileName(heading)), EncodeAs(name, "UTF-8")) << EncodeAs(name, "UTF-8");
}

}  // namespace
