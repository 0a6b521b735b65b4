// The chapter list of a small book in each encoding: where each chapter begins and how large it is
// (bytes from iconv's encoding of the same text, 字 counted by hand), and what its numbering says.
#include "runtime/ChapterList.h"
#include "runtime/Split.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How gtest shows a finding.
void PrintTo(const ChapterFinding& f, std::ostream* os) {
    *os << "{kind " << static_cast<int>(f.kind) << " at " << f.at << " other " << f.other << " " << f.from << "-"
        << f.to << "}";
}

namespace {

using Kind = ChapterFinding::Kind;

struct Encoding {
    TextEncoding encoding;
    const char* iconvName;
    std::string bom;
};

const Encoding kEncodings[] = {
    {TextEncoding::Gbk, "GB18030", ""},
    {TextEncoding::Utf8, "UTF-8", ""},
    {TextEncoding::Utf8, "UTF-8", "\xEF\xBB\xBF"},
    {TextEncoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    {TextEncoding::Utf16Be, "UTF-16BE", ""},
};

// 252 字 of text in one indented line.
std::u32string Body() {
    std::u32string body = U"　　";
    for (int i = 0; i < 36; ++i) body += U"这是一段正文。";
    return body + U"\r\n";
}

struct Chapter {
    std::u32string text;  // heading line and body
    int64_t characters;
};

// A book with a gap (第三章), a doubled 第五章, 第六章 after 第七章, a second volume counting again from
// 第一章, a chapter of 11 字, and a heading inside a paragraph ("他说道" ends no sentence).
std::vector<Chapter> Book() {
    return {
        {U"第一卷 起\r\n", 4},
        {U"第一章 开端\r\n" + Body(), 5 + 252},
        {U"　　第二章 山路\r\n" + Body(), 5 + 252},
        {U"【第四章】过河\r\n" + Body(), 7 + 252},
        {U"第五章 夜话\r\n" + Body(), 5 + 252},
        {U"第五章 夜话\r\n" + Body(), 5 + 252},
        {U"第七章 远行\r\n" + Body(), 5 + 252},
        {U"第六章 回头\r\n" + Body(), 5 + 252},
        {U"第二卷 承\r\n\r\n", 4},
        {U"第一章 新城\r\n" + Body(), 5 + 252},
        {U"第二章 短\r\n短短的。\r\n他说道\r\n", 4 + 4 + 3},
        {U"第三章 在段落里\r\n" + Body(), 7 + 252},
    };
}

const std::u32string kPreface = U"书名：测试\r\n作者：某人\r\n\r\n";

TEST(ChapterList, EveryChapterWithItsPlaceAndSizeInEveryEncoding) {
    TempFolder folder;
    for (const Encoding& e : kEncodings) {
        std::u32string text = kPreface;
        for (const Chapter& c : Book()) text += c.text;
        folder.Put("book.txt", e.bom + EncodeAs(text, e.iconvName));

        HeadingRules rules;
        ChapterList list;
        SystemError error = 0;
        int64_t lastDone = 0;
        ChapterListControl control;
        control.progress = [&](int64_t done, int64_t, const ChapterList&) { lastDone = done; };
        const DetectedEncoding encoding{e.encoding, static_cast<int>(e.bom.size())};
        ASSERT_EQ(ReadChapterList(folder.Path("book.txt"), encoding, rules, &list, &error, control),
                  ChapterListResult::Done)
            << e.iconvName;

        const std::vector<Chapter> book = Book();
        ASSERT_EQ(list.chapters.size(), book.size()) << e.iconvName;
        EXPECT_EQ(list.prefaceBytes, static_cast<int64_t>(EncodeAs(kPreface, e.iconvName).size())) << e.iconvName;
        EXPECT_EQ(list.prefaceCharacters, 10) << e.iconvName;
        int64_t start = static_cast<int64_t>(e.bom.size() + EncodeAs(kPreface, e.iconvName).size());
        for (size_t i = 0; i < book.size(); ++i) {
            const int64_t bytes = static_cast<int64_t>(EncodeAs(book[i].text, e.iconvName).size());
            EXPECT_EQ(list.chapters[i].start, start) << e.iconvName << " chapter " << i;
            EXPECT_EQ(list.chapters[i].bytes, bytes) << e.iconvName << " chapter " << i;
            EXPECT_EQ(list.chapters[i].characters, book[i].characters) << e.iconvName << " chapter " << i;
            start += bytes;
        }
        EXPECT_EQ(lastDone, start) << e.iconvName;
        EXPECT_EQ(list.chapters[2].heading, u"第二章 山路");
        EXPECT_EQ(list.chapters[3].heading, u"【第四章】过河");
        EXPECT_EQ(list.chapters[3].number, 4);
        EXPECT_EQ(list.chapters[0].kind, HeadingKind::Volume);
        EXPECT_FALSE(list.chapters[10].inParagraph) << e.iconvName;
        EXPECT_TRUE(list.chapters[11].inParagraph) << e.iconvName;
    }
}

TEST(ChapterList, ALineLongerThanTheBufferIsCountedAndNeverAHeading) {
    TempFolder folder;
    // A line of 3 MiB that begins like a heading, then a real one.
    std::string line = "第九章";
    while (line.size() < (size_t{3} << 20)) line += "长";
    const std::string text = line + "\n第十章 真\n正文\n";
    folder.Put("long.txt", text);
    HeadingRules rules;
    ChapterList list;
    SystemError error = 0;
    ASSERT_EQ(ReadChapterList(folder.Path("long.txt"), {TextEncoding::Utf8, 0}, rules, &list, &error),
              ChapterListResult::Done);
    ASSERT_EQ(list.chapters.size(), 1u);
    EXPECT_EQ(list.chapters[0].start, static_cast<int64_t>(line.size() + 1));
    EXPECT_EQ(list.prefaceCharacters, static_cast<int64_t>(line.size() / 3));
    EXPECT_EQ(list.chapters[0].characters, 6);
}

TEST(ChapterList, StopsWhenAskedAndFailsOnAMissingFile) {
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "第" + std::to_string(i + 1) + "章\n" + std::string(100, 'a') + "\n";
    folder.Put("big.txt", text);
    HeadingRules rules;
    ChapterList list;
    SystemError error = 0;
    ChapterListControl control;
    control.stopRequested = [] { return true; };
    EXPECT_EQ(ReadChapterList(folder.Path("big.txt"), {TextEncoding::Utf8, 0}, rules, &list, &error, control),
              ChapterListResult::Stopped);
    EXPECT_EQ(ReadChapterList(folder.Path("none.txt"), {TextEncoding::Utf8, 0}, rules, &list, &error),
              ChapterListResult::ReadFailed);
    EXPECT_NE(error, 0u);
}

std::vector<ChapterEntry> Entries(const std::vector<std::pair<std::u16string, int64_t>>& lines) {
    std::vector<ChapterEntry> entries;
    for (const auto& [heading, characters] : lines) {
        ChapterEntry e;
        e.heading = heading;
        const std::optional<HeadingInfo> info = ReadHeading(heading);
        e.kind = info ? info->kind : HeadingKind::Chapter;
        e.number = info ? info->number : std::nullopt;
        e.characters = characters;
        entries.push_back(e);
    }
    return entries;
}

TEST(ChapterList, NumberingChecksOfTheSmallBook) {
    std::vector<ChapterEntry> entries;
    for (const Chapter& c : Book()) {
        ChapterEntry e;
        const std::u16string heading(c.text.begin(), c.text.begin() + static_cast<ptrdiff_t>(c.text.find(U'\r')));
        e = Entries({{heading, c.characters}})[0];
        entries.push_back(e);
    }
    entries[11].inParagraph = true;
    const std::vector<ChapterFinding> expected = {
        {.kind = Kind::Missing, .at = 3, .from = 3, .to = 3},
        {.kind = Kind::Doubled, .at = 5, .other = 4},
        {.kind = Kind::OutOfOrder, .at = 7},
        {.kind = Kind::Short, .at = 10},
        {.kind = Kind::InParagraph, .at = 11},
    };
    EXPECT_EQ(CheckChapters(entries), expected);
}

TEST(ChapterList, NumberingChecksTable) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::u16string, int64_t>> chapters;
        std::vector<bool> ticked;
        std::vector<ChapterFinding> expected;
    };
    const Case cases[] = {
        {"a whole book", {{u"第1章", 500}, {u"第2章", 500}, {u"第3章", 500}}, {}, {}},
        {"the first chapters missing", {{u"第3章", 500}, {u"第4章", 500}}, {}, {{.kind = Kind::Missing, .at = 0, .from = 1, .to = 2}}},
        {"a run of missing numbers",
         {{u"第1章", 500}, {u"第9章", 500}},
         {},
         {{.kind = Kind::Missing, .at = 1, .from = 2, .to = 8}}},
        {"volumes that go on counting",
         {{u"第一卷", 5}, {u"第1章", 500}, {u"第2章", 500}, {u"第二卷", 5}, {u"第3章", 500}},
         {},
         {}},
        {"a volume counting again, with a gap of its own",
         {{u"第一卷", 5}, {u"第1章", 500}, {u"第2章", 500}, {u"第二卷", 5}, {u"第1章", 500}, {u"第3章", 500}},
         {},
         {{.kind = Kind::Missing, .at = 5, .from = 2, .to = 2}}},
        {"without a volume heading a 1 again is a double",
         {{u"第1章", 500}, {u"第2章", 500}, {u"第1章", 500}},
         {},
         {{.kind = Kind::Doubled, .at = 2, .other = 0}}},
        {"an unticked false heading is no double, and its text counts for the chapter before",
         {{u"第1章", 150}, {u"第1章", 100}, {u"第2章", 500}},
         {true, false, true},
         {}},
        {"named headings carry no number",
         {{u"序章", 500}, {u"第1章", 500}, {u"番外", 500}},
         {},
         {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckChapters(Entries(c.chapters), c.ticked), c.expected) << c.what;
}

TEST(ChapterList, CharactersWithoutBlanksInEveryEncoding) {
    const std::u32string text = U"　　第一章 开端\r\n\tAb 😀。\n";
    for (const Encoding& e : kEncodings) {
        const std::string bytes = EncodeAs(text, e.iconvName);
        EXPECT_EQ(CountCharacters(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 9)
            << e.iconvName;
    }
    // Long runs, read eight bytes at a time where they allow it, with every kind of character at every
    // offset: full-width spaces, a euro sign (0x80 alone in GBK), a four-byte character, ASCII blanks.
    const std::u32string pieces[] = {U"天下大势", U"　", U"€", U"😀", U"ab cd", U"\t\r\n", U"，。", U"x"};
    const int64_t counted[] = {4, 0, 1, 1, 4, 0, 2, 1};
    std::u32string long_text;
    int64_t expected = 0;
    for (size_t i = 0; i < 500; ++i) {
        const size_t k = (i * 7 + i / 3) % std::size(pieces);
        long_text += pieces[k];
        expected += counted[k];
        for (const Encoding& e : kEncodings) {
            const std::string bytes = EncodeAs(long_text, e.iconvName);
            ASSERT_EQ(CountCharacters(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
                      expected)
                << e.iconvName << " " << i;
        }
    }
}

// What CountCharacters counts, one character at a time.
int64_t ReferenceCount(TextEncoding encoding, const std::string& text) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    int64_t count = 0;
    if (encoding == TextEncoding::Gbk) {
        for (size_t i = 0; i < n;) {
            const unsigned char b = t[i];
            if (b < 0x80 || b == 0x80 || b == 0xFF || i + 1 >= n) {
                count += b != ' ' && b != '\t' && b != '\r' && b != '\n';
                i += 1;
            } else if (t[i + 1] >= '0' && t[i + 1] <= '9') {
                ++count;
                // A line feed ends the line, whatever came before it.
                size_t size = 4;
                while (size > 2 && std::string_view(text).substr(i + 2, size - 2).find('\n') != std::string_view::npos)
                    --size;
                i += size;
            } else {
                count += !(b == 0xA1 && t[i + 1] == 0xA1);
                i += 2;
            }
        }
    } else if (encoding == TextEncoding::Utf8) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char b = t[i];
            count += (b & 0xC0) != 0x80 && b != ' ' && b != '\t' && b != '\r' && b != '\n';
            if (text.compare(i, 3, "\xE3\x80\x80") == 0) --count;
        }
    } else {
        for (size_t i = 0; i + 1 < n; i += 2) {
            const unsigned u = encoding == TextEncoding::Utf16Be ? (t[i] << 8 | t[i + 1]) : (t[i] | t[i + 1] << 8);
            count += !(u >= 0xDC00 && u < 0xE000) && u != ' ' && u != '\t' && u != '\r' && u != '\n' && u != 0x3000;
        }
    }
    return count;
}

// The counts in bulk (a block of bytes at a time) against the walk above, on texts of well-formed and
// ill-formed bytes whose characters and runs of lead bytes cross the blocks' edges at every offset.
TEST(ChapterList, CharactersCountedInBulkAsOneAtATime) {
    struct Case {
        TextEncoding encoding;
        std::vector<std::string> pieces;
    };
    // UTF-16 units as bytes, low byte first: 第, U+3000, space, CR LF, 😀, a low surrogate alone, a tab,
    // and a byte that shifts the units after it.
    const std::vector<std::string> utf16 = {
        "\x2C\x7B", std::string("\x00\x30", 2), std::string(" \0", 2), std::string("\r\0\n\0", 4),
        std::string("\x3D\xD8\x00\xDE", 4), std::string("\x00\xDC", 2), std::string("\t\0", 2), "a"};
    std::vector<std::string> utf16Be;
    for (std::string units : utf16) {
        for (size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
        utf16Be.push_back(units);
    }
    const Case cases[] = {
        {TextEncoding::Gbk,
         {"\xB5\xDA", "\xA1\xA1", "\xA1", "a", " ", "\r\n", "\x80", "\xFF", "\x81\x30\x81\x30", "\x81\x40", "1",
          "\x81\x35\n", "\xD5\xC2\xD5\xC2\xD5\xC2", "\t"}},
        {TextEncoding::Utf8,
         {"\xE4\xB8\xAD", "\xE3\x80\x80", "\xE3\x80", "\x80", "\xF0\x9F\x98\x80", " ", "\t", "a", "\r\n", "\xE3"}},
        {TextEncoding::Utf16Le, utf16},
        {TextEncoding::Utf16Be, utf16Be},
    };
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 300; ++round) {
            std::string text;
            const size_t length = next() % 400;
            while (text.size() < length) text += c.pieces[next() % c.pieces.size()];
            const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
            for (size_t from = 0; from < 4 && from <= text.size(); ++from)
                ASSERT_EQ(CountCharacters(c.encoding, bytes + from, text.size() - from),
                          ReferenceCount(c.encoding, text.substr(from)))
                    << static_cast<int>(c.encoding) << " round " << round << " from " << from;
        }
    }
}

// GBK and UTF-8 texts are read passing over the lines that cannot begin a heading, UTF-16 ones line by
// line: the same book gives the same list in each, whatever falls on the edges of the blocks of 64
// bytes and of the reads. Lines of every length put headings, blanks before them (odd runs of the
// full-width space's bytes among them: 　【 is A1 A1 A1 BE in GBK), a heading's line feed and its
// carriage return on every offset; the book begins and ends with a heading (the last without its line
// feed); with the built-in rule, a style that says its first character and one that cannot.
TEST(ChapterList, LinesPassedOverGiveTheListReadLineByLine) {
    const std::u32string lines[] = {
        U"第一章 开端", U"　　第二章 山路", U"　【第三章】", U"【第四章】", U"　“第五章”", U"  Chapter 6", U"ca 7",
        U"Chapter seven", U"第一次见面", U"他说道", U"这是一句话。", U"", U"　　", U" \t", U"〖8〗 风", U"卷三：标题",
        U"　〖9〗", U"第十章的", U"字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字字",
        U"　　正文里有第十一章的字样。", U"第12章\u3000", U"【", U"C"};
    const std::vector<std::vector<HeadingStyle>> styleSets = {
        {}, {{u"【#】*", false}, {u"〖#〗*", false}}, {{u"^卷[一二三]：", true}}};
    TempFolder folder;
    uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    std::u32string text = U"第一章 开端\n";
    while (text.size() < 120000) {
        std::u32string line = lines[next() % std::size(lines)];
        // Text before it, of any length: it shifts the lines after it by every offset. (No run of
        // blanks: a line of blanks longer than what is kept of a line's end counts as text, and that
        // length differs between encodings.)
        if (next() % 3 == 0) line = std::u32string(next() % 70, U"字a。"[next() % 3]) + line;
        text += line + (next() % 4 == 0 ? U"\r\n" : U"\n");
    }
    text += U"第二十章 终";
    for (const auto& styles : styleSets) {
        auto rules = std::make_shared<HeadingRules>();
        ASSERT_TRUE(rules->SetStyles(styles, nullptr));
        std::vector<ChapterList> lists;
        std::vector<SplitPlan> plans;
        for (const char* encoding : {"UTF-16LE", "GB18030", "UTF-8"}) {
            const std::string bytes = EncodeAs(text, encoding);
            folder.Put("book.txt", bytes);
            const TextEncoding e = encoding[4] == '1'   ? TextEncoding::Utf16Le
                                   : encoding[0] == 'G' ? TextEncoding::Gbk
                                                        : TextEncoding::Utf8;
            ChapterList list;
            SystemError error = 0;
            ASSERT_EQ(ReadChapterList(folder.Path("book.txt"), {e, 0}, *rules, &list, &error), ChapterListResult::Done);
            lists.push_back(std::move(list));
            // The split's chapter modes pass over the same lines: one chapter a piece, and pieces of
            // whole chapters counted in 字, which every encoding cuts alike.
            const SplitSource source{folder.Path("book.txt"), {e, 0}, static_cast<int64_t>(bytes.size())};
            for (const SplitMode mode : {SplitMode::OneChapterEach, SplitMode::ByChapters}) {
                SplitPlan plan;
                const SplitChoice choice{.mode = mode,
                                         .naming = PieceNaming::NumberAndHeading,
                                         .unit = SizeUnit::Characters,
                                         .encoding = OutputEncoding::Unchanged,
                                         .questionMarks = false};
                ASSERT_TRUE(PlanSplit(source, 700, &plan, &error, choice, {}, rules));
                plans.push_back(std::move(plan));
            }
        }
        for (size_t k = 2; k < plans.size(); ++k) {
            EXPECT_EQ(plans[k].count, plans[k % 2].count) << k;
            EXPECT_EQ(plans[k].chapters, plans[k % 2].chapters) << k;
            EXPECT_EQ(plans[k].headings, plans[k % 2].headings) << k;
        }
        ASSERT_GT(lists[0].chapters.size(), 1000u);
        for (size_t k = 1; k < lists.size(); ++k) {
            ASSERT_EQ(lists[k].chapters.size(), lists[0].chapters.size()) << k;
            EXPECT_EQ(lists[k].prefaceCharacters, lists[0].prefaceCharacters);
            EXPECT_EQ(lists[k].styleMatches, lists[0].styleMatches);
            for (size_t i = 0; i < lists[0].chapters.size(); ++i) {
                const ChapterEntry& a = lists[0].chapters[i];
                const ChapterEntry& b = lists[k].chapters[i];
                ASSERT_EQ(b.heading, a.heading) << k << " chapter " << i;
                EXPECT_EQ(b.characters, a.characters) << k << " chapter " << i;
                EXPECT_EQ(b.style, a.style) << k << " chapter " << i;
                // GBK's last bytes of a line may begin inside a character, and be read otherwise.
                if (k == 2) {
                    EXPECT_EQ(b.inParagraph, a.inParagraph) << k << " chapter " << i;
                }
            }
        }
    }
}

}  // namespace
