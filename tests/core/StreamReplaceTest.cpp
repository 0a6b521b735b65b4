// The streamed replacement and blank-line deletion, fed in pieces of every small size so that
// matches, characters and line breaks fall across every kind of seam, checked against the reference
// on decoded text (ReplaceReference.h) with iconv's bytes (Transcode.h).
#include "runtime/BlankLineFilter.h"
#include "runtime/StreamReplacer.h"

#include "tests/common/GbkText.h"
#include "tests/core/ReplaceReference.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

namespace {

class StringSink : public ChunkSink {
public:
    bool Take(const unsigned char* data, size_t size) override {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    std::string bytes;
};

struct Streamed {
    std::string bytes;
    int64_t replacements = 0;
    int64_t removed = 0;
};

// The text through a replacer (when find is not empty) and a blank-line filter (when asked), in
// pieces of 1 to mostPerPiece bytes, with small chunks between the stages (unless told the size of
// the last).
Streamed Stream(TextEncoding encoding, const std::string& text, const std::string& find, const std::string& with,
                bool deleteBlankLines, std::mt19937& random, size_t mostPerPiece, size_t outputChunk = 5) {
    StringSink sink;
    ChunkBuffer toSink(sink, outputChunk);
    std::optional<BlankLineFilter> filter;
    std::optional<ChunkBuffer> toFilter;
    std::optional<StreamReplacer> replacer;
    if (deleteBlankLines) filter.emplace(encoding, toSink);
    if (!find.empty()) {
        ChunkBuffer* next = &toSink;
        if (filter) next = &toFilter.emplace(*filter, 3);
        replacer.emplace(encoding, find, with, *next);
    }
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min(text.size() - at, std::uniform_int_distribution<size_t>(1, mostPerPiece)(random));
        const auto* piece = reinterpret_cast<const unsigned char*>(text.data() + at);
        if (replacer) {
            std::copy(piece, piece + n, replacer->Space());
            replacer->Commit(n);
        } else if (filter) {
            filter->Take(piece, n);
        }
        at += n;
    }
    if (replacer) replacer->Finish();
    if (toFilter) toFilter->Flush();
    if (filter) filter->Finish();
    toSink.Flush();
    if (!replacer && !filter) sink.bytes = text;
    return {sink.bytes, replacer ? replacer->replacements() : 0, filter ? filter->removed() : 0};
}

struct Encoding {
    TextEncoding encoding;
    const char* iconvName;
};

const Encoding kEncodings[] = {
    {TextEncoding::Gbk, "CP936"},
    {TextEncoding::Utf8, "UTF-8"},
    {TextEncoding::Utf16Le, "UTF-16LE"},
    {TextEncoding::Utf16Be, "UTF-16BE"},
};

TEST(StreamReplacer, RandomTextsInEveryEncodingMatchTheReferenceWhereverTheSeamsFall) {
    // Letters in both cases; 癮 腁 盿 (GBK second bytes "a", "A", "b"); 衡 (UTF-8 E8 A1 A1); the euro
    // sign (GBK 0x80); U+3000; a character outside the BMP (not in GBK); line breaks.
    const std::u32string alphabet = U"aAbB \t\u3000\r\n癮腁盿衡中文€😀";
    std::mt19937 random(20261213);
    for (const Encoding& e : kEncodings) {
        std::u32string letters = alphabet;
        if (e.encoding == TextEncoding::Gbk) letters.erase(letters.find(char32_t{0x1F600}), 1);
        auto pick = [&](size_t most) {
            std::u32string s(std::uniform_int_distribution<size_t>(0, most)(random), U' ');
            for (char32_t& c : s) c = letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
            return s;
        };
        for (int round = 0; round < 300; ++round) {
            const std::u32string text = pick(80);
            // Never empty: an empty find text replaces nothing. Every fifth one is longer than the
            // texts compared whole at every position.
            const std::u32string start = round % 5 == 0 ? text.substr(text.size() / 3, 9) : pick(3);
            const std::u32string find = start + letters[static_cast<size_t>(round) % letters.size()];
            const std::u32string with = pick(3);
            const bool blank = round % 3 == 0;
            int64_t replaced = 0, removed = 0;
            std::u32string expected = reference::Replace(text, find, with, &replaced);
            if (blank) expected = reference::DeleteBlankLines(expected, &removed);

            const Streamed got = Stream(e.encoding, EncodeAs(text, e.iconvName), EncodeAs(find, e.iconvName),
                                        EncodeAs(with, e.iconvName), blank, random, 1 + round % 9);
            SCOPED_TRACE(std::string(e.iconvName) + " round " + std::to_string(round));
            ASSERT_EQ(got.bytes, EncodeAs(expected, e.iconvName));
            ASSERT_EQ(got.replacements, replaced);
            ASSERT_EQ(got.removed, removed);
        }
    }
}

struct ByteCase {
    const char* what;
    std::string text;
    std::string find;
    std::string with;
    std::string expected;
};

TEST(StreamReplacer, GbkCharacterEdgesWorkedOutByHand) {
    const ByteCase cases[] = {
        {"a four-byte character before",
         "\x81\x30\x81\x30"
         "ab",
         "ab", "X",
         "\x81\x30\x81\x30"
         "X"},
        {"its last byte is a digit",
         "\x81\x30\x81\x30"
         "1",
         "1", "X",
         "\x81\x30\x81\x30"
         "X"},
        {"a lead byte takes the a",
         "\x81"
         "ab",
         "ab", "X",
         "\x81"
         "ab"},
        {"and the b stands alone",
         "\x81"
         "ab",
         "b", "X",
         "\x81"
         "aX"},
        {"0x80 stands alone",
         "\x80"
         "ab",
         "ab", "X",
         "\x80"
         "X"},
        {"0xFF stands alone",
         "\xFF"
         "ab",
         "ab", "X",
         "\xFF"
         "X"},
        {"a lead byte before a digit and a letter",
         "\x81\x30"
         "ab",
         "ab", "X",
         "\x81\x30"
         "X"},
        {"no four-byte character: 81 30 alone, 81 61 one",
         "\x81\x30\x81"
         "ab",
         "b", "X",
         "\x81\x30\x81"
         "aX"},
        {"丄 and 乤 differ in the case of a second byte", Gbk(u"丄乤"), Gbk(u"乤"), "X", Gbk(u"丄X")},
        {"形 is the middle of 中文", Gbk(u"中文中文"), Gbk(u"形"), "X", Gbk(u"中文中文")},
        {"a text ending on a lone lead byte", "ab\x81", "ab", "X", "X\x81"},
        {"zero bytes are ordinary", std::string("a\0b", 3), "b", "X", std::string("a\0X", 3)},
    };
    for (const ByteCase& c : cases) {
        for (size_t most : {1, 2, 7}) {
            std::mt19937 random(most);
            EXPECT_EQ(Stream(TextEncoding::Gbk, c.text, c.find, c.with, false, random, most).bytes, c.expected)
                << c.what;
        }
    }
}

std::u32string Times(const std::u32string& part, size_t n) {
    std::u32string whole;
    for (size_t i = 0; i < n; ++i) whole += part;
    return whole;
}

struct LongFindCase {
    const char* what;
    std::u32string text;
    std::u32string find;
};

// Find texts longer than those compared whole at every position, made to agree with the text almost
// everywhere or with themselves: the cases where restarting the comparison at each position costs
// the text's length times the find text's.
TEST(StreamReplacer, LongFindTextsThatAgreeAlmostEverywhereMatchTheReference) {
    const LongFindCase cases[] = {
        {"agrees everywhere but in its last character", Times(U"a", 5000), Times(U"a", 3999) + U"b"},
        {"the same, matched once at the end", Times(U"a", 5000) + U"b", Times(U"a", 3999) + U"b"},
        {"the same, its letters in the other case", Times(U"A", 3000) + U"b", Times(U"a", 999) + U"B"},
        {"one character over and over, non-overlapping", Times(U"a", 1001), Times(U"a", 100)},
        {"a period of two", Times(U"ab", 300) + U"a", Times(U"ab", 40)},
        {"a period of two, cut short", Times(U"ab", 300), Times(U"ab", 40) + U"a"},
        {"its first half repeats at its end", Times(Times(U"ab", 20) + U"c" + Times(U"ab", 20), 30),
         Times(U"ab", 20) + U"c" + Times(U"ab", 20)},
        {"a Chinese period", Times(U"中文中", 400), Times(U"中文中", 30) + U"中"},
        {"letters that are second bytes in GBK", Times(U"癮", 500), U"a" + Times(U"癮", 30)},
        {"the same, found where a character begins", U"a" + Times(U"癮", 500), U"a" + Times(U"癮", 30)},
        {"second bytes differing in case only", Times(U"丄", 600), Times(U"乤", 40)},
        {"second bytes of the same case", Times(U"丄", 600), Times(U"丄", 40)},
        {"blanks and line breaks", Times(U" \u3000\r\n", 400), Times(U" \u3000\r\n", 25) + U" "},
    };
    for (const Encoding& e : kEncodings) {
        for (const LongFindCase& c : cases) {
            int64_t replaced = 0;
            const std::u32string expected = reference::Replace(c.text, c.find, U"<>", &replaced);
            for (size_t most : {size_t{7}, size_t{997}, size_t{1} << 20}) {
                std::mt19937 random(most);
                const Streamed got = Stream(e.encoding, EncodeAs(c.text, e.iconvName), EncodeAs(c.find, e.iconvName),
                                            EncodeAs(U"<>", e.iconvName), false, random, most);
                SCOPED_TRACE(std::string(e.iconvName) + ", " + c.what + ", pieces of up to " + std::to_string(most));
                EXPECT_EQ(got.bytes, EncodeAs(expected, e.iconvName));
                EXPECT_EQ(got.replacements, replaced);
            }
        }
    }
}

// Matches every few bytes: the kept runs between them and short replacements are copied with
// fixed-size copies straight into the output while it has room, the rest appended.
TEST(StreamReplacer, KeptRunsAndReplacementsAroundTheLengthsCopiedWholeMatchTheReference) {
    const std::u32string withs[] = {U"", U"Y", Times(U"Y", 8), Times(U"Y", 16), Times(U"Y", 17)};
    for (const Encoding& e : kEncodings) {
        for (const size_t run : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
            // 癮 ends in the byte "a" in GBK, and the match after it begins on a character.
            const std::u32string part = Times(U"x", run) + U"癮aB";
            const std::u32string text = Times(part, 60) + U"x";
            for (const std::u32string& with : withs) {
                int64_t replaced = 0;
                const std::u32string expected = reference::Replace(text, U"ab", with, &replaced);
                for (const size_t outputChunk : {size_t{50}, size_t{1} << 17}) {
                    for (const size_t most : {size_t{7}, size_t{1} << 20}) {
                        std::mt19937 random(most);
                        const Streamed got =
                            Stream(e.encoding, EncodeAs(text, e.iconvName), EncodeAs(U"ab", e.iconvName),
                                   EncodeAs(with, e.iconvName), false, random, most, outputChunk);
                        SCOPED_TRACE(std::string(e.iconvName) + ", runs of " + std::to_string(run) + ", with " +
                                     std::to_string(with.size()) + ", output chunk " + std::to_string(outputChunk) +
                                     ", pieces of up to " + std::to_string(most));
                        ASSERT_EQ(got.bytes, EncodeAs(expected, e.iconvName));
                        ASSERT_EQ(got.replacements, replaced);
                    }
                }
            }
        }
    }
}

TEST(BlankLineFilter, OnlyWholeBlanksMakeABlankLine) {
    const ByteCase cases[] = {
        // 衡 in UTF-8 is E8 A1 A1: its last two bytes are not a GBK full-width space.
        {"UTF-8 衡", "\xE8\xA1\xA1\n\xE8\xA1\xA1\n", "", "", "\xE8\xA1\xA1\n\xE8\xA1\xA1\n"},
        {"GBK 啊 is B0 A1", "\xB0\xA1\xA1\xA1\r\n  \r\n", "", "", "\xB0\xA1\xA1\xA1\r\n"},
        {"GBK a lone lead before the line feed", "\xA1\n \n", "", "", "\xA1\n"},
        {"GBK 5 and the euro sign", "5\x80\n", "", "", "5\x80\n"},
        {"a lone CR is a blank", " \r \nCR CR LF\r\r\n\r\r\n\r", "", "", "CR CR LF\r\r\n"},
    };
    for (const ByteCase& c : cases) {
        const TextEncoding encoding = std::string(c.what).starts_with("UTF-8") ? TextEncoding::Utf8 : TextEncoding::Gbk;
        for (size_t most : {1, 3, 64}) {
            std::mt19937 random(most);
            EXPECT_EQ(Stream(encoding, c.text, "", "", true, random, most).bytes, c.expected) << c.what;
        }
    }
}

TEST(BlankLineFilter, ALineOfBlanksTooLongToHoldIsKept) {
    const std::string text = std::string(BlankLineFilter::kMostPendingBlanks + 10, ' ') + "\n\n";
    std::mt19937 random(1);
    const Streamed got = Stream(TextEncoding::Gbk, text, "", "", true, random, 1 << 20);
    EXPECT_EQ(got.bytes, text.substr(0, text.size() - 1));
    EXPECT_EQ(got.removed, 1);
}

}  // namespace
