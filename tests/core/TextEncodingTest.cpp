// Telling a text's encoding from its bytes, and cutting it only between whole characters.
#include "runtime/TextEncoding.h"

#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<DetectedEncoding> Detect(const std::string& bytes, bool atEnd = true) {
    return DetectEncoding(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), atEnd);
}

struct DetectCase {
    const char* what;
    std::string bytes;
    bool atEnd;
    std::optional<TextEncoding> encoding;  // nothing: not a text
    int bomLength;
};

TEST(DetectEncoding, FromMarksZeroBytesAndUtf8Validity) {
    const std::u32string chapter = U"第一章\r\n一二三，开始。\r\n";
    const std::string utf8 = EncodeAs(chapter, "UTF-8");
    const DetectCase cases[] = {
        {"empty", "", true, TextEncoding::Gbk, 0},
        {"ASCII", "Chapter 1\r\n", true, TextEncoding::Gbk, 0},
        {"UTF-8 BOM",
         "\xEF\xBB\xBF"
         "abc",
         true, TextEncoding::Utf8, 3},
        {"UTF-16 LE BOM",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         true, TextEncoding::Utf16Le, 2},
        {"UTF-16 BE BOM", std::string("\xFE\xFF\0a", 4), true, TextEncoding::Utf16Be, 2},
        {"UTF-8", utf8, true, TextEncoding::Utf8, 0},
        {"GBK", EncodeAs(chapter, "GBK"), true, TextEncoding::Gbk, 0},
        {"GB18030 four-byte", EncodeAs(U"表情😀€", "GB18030"), true, TextEncoding::Gbk, 0},
        // 一 (U+4E00) puts its zero byte where ASCII does in the other byte order: line breaks decide.
        {"UTF-16 LE without BOM", EncodeAs(chapter, "UTF-16LE"), true, TextEncoding::Utf16Le, 0},
        {"UTF-16 BE without BOM", EncodeAs(chapter, "UTF-16BE"), true, TextEncoding::Utf16Be, 0},
        {"UTF-16 LE, no line break", EncodeAs(U"Chapter 第", "UTF-16LE"), true, TextEncoding::Utf16Le, 0},
        {"UTF-32", EncodeAs(U"abc", "UTF-32LE"), true, std::nullopt, 0},
        {"binary", std::string("MZ\x90\0\x03\0\0\0", 8), true, std::nullopt, 0},
        {"odd length with a zero byte", std::string("a\0b", 3), true, std::nullopt, 0},
        // A sample that ends inside a UTF-8 character is still UTF-8, unless it is the whole file.
        {"UTF-8 cut by the sample", utf8.substr(0, 5), false, TextEncoding::Utf8, 0},
        {"UTF-8 cut at the file's end", utf8.substr(0, 5), true, TextEncoding::Gbk, 0},
        {"GBK that is not UTF-8", "\xD6\xD0\xCE\xC4", true, TextEncoding::Gbk, 0},
    };
    for (const DetectCase& c : cases) {
        const auto detected = Detect(c.bytes, c.atEnd);
        ASSERT_EQ(detected.has_value(), c.encoding.has_value()) << c.what;
        if (!detected) continue;
        EXPECT_EQ(detected->encoding, *c.encoding) << c.what;
        EXPECT_EQ(detected->bomLength, c.bomLength) << c.what;
    }
}

TEST(CharacterLength, SingleBytesAndBrokenSequences) {
    struct Case {
        TextEncoding encoding;
        std::string bytes;
        int length;
    } cases[] = {
        {TextEncoding::Gbk, "\x80", 1},  // the euro sign of code page 936
        {TextEncoding::Gbk,
         "\xFF"
         "a",
         1},
        {TextEncoding::Gbk, "\x81", 1},  // a lead byte with nothing after it
        {TextEncoding::Gbk, "\x81 ", 1},
        {TextEncoding::Gbk, "\x81\x30\x81", 1},  // a four-byte character cut short
        {TextEncoding::Gbk, "\x81\x30\x81\x30", 4},
        {TextEncoding::Gbk, "\xD6\xD0", 2},
        {TextEncoding::Utf8, "\xE4\xB8", 1},
        {TextEncoding::Utf8, "\xC0\x80", 1},  // overlong
        {TextEncoding::Utf8, "\xF0\x9F\x98\x80", 4},
        {TextEncoding::Utf16Le, std::string("\x3D\xD8\x00\xDE", 4), 4},
        {TextEncoding::Utf16Le,
         std::string("\x3D\xD8"
                     "a\0",
                     4),
         2},  // a high surrogate alone
        {TextEncoding::Utf16Be, std::string("\xD8\x3D\xDE\x00", 4), 4},
        {TextEncoding::Utf16Be, "a", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterLength(c.encoding, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
                  c.length)
            << EncodingName(c.encoding) << " " << ::testing::PrintToString(c.bytes);
    }
}

// Where the characters of text end when it is encoded, each character encoded alone.
std::vector<size_t> Boundaries(const std::u32string& text, const char* encoding) {
    std::vector<size_t> ends{0};
    for (char32_t c : text) ends.push_back(ends.back() + EncodeAs(std::u32string(1, c), encoding).size());
    return ends;
}

struct FourByteCase {
    const char* what;
    std::string bytes;
    bool fourByte;
};

std::string Repeated(const std::string& part, size_t times) {
    std::string whole;
    for (size_t i = 0; i < times; ++i) whole += part;
    return whole;
}

// Whether a GBK text holds a four-byte character of GB18030, told as the text streams through in
// blocks of every size: long runs where lead bytes stand before digits (第12章, 中1) but none begins a
// four-byte character, and one four-byte character anywhere, a block's end cutting it or not.
TEST(EncodingValidator, TellsAFourByteCharacterOfGb18030AnywhereInALongText) {
    const std::string novel = Repeated(EncodeAs(U"第12章 江湖\r\n中1文2，3衡4天下第一百零二回\r\n", "GB18030"), 40);
    const std::string face = EncodeAs(U"😀", "GB18030");
    const FourByteCase cases[] = {
        {"digits after lead bytes, no four-byte character", novel, false},
        {"a lone lead byte before a digit, then a character", novel + "\x81" "2" + novel, false},
        {"a lone lead byte, a digit, another lead byte and a letter", novel + "\x81" "2\x81" "a" + novel, false},
        {"one at the start", face + novel, true},
        {"one in the middle", novel + face + novel, true},
        {"one at the end", novel + face, true},
        {"one cut short by the end", novel + face.substr(0, 3), false},
        {"one after a character ending in a second byte above 0x80", novel + EncodeAs(U"衡", "GB18030") + face, true},
    };
    for (const FourByteCase& c : cases) {
        for (size_t block : {size_t{1}, size_t{3}, size_t{64}, size_t{100}, size_t{4096}, c.bytes.size()}) {
            EncodingValidator validator(TextEncoding::Gbk);
            const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
            for (size_t at = 0; at < c.bytes.size(); at += block)
                ASSERT_TRUE(validator.Take(data + at, std::min(block, c.bytes.size() - at))) << c.what;
            ASSERT_TRUE(validator.Finish()) << c.what;
            EXPECT_EQ(validator.fourByteCharacters(), c.fourByte) << c.what << ", blocks of " << block;
        }
    }
}

struct BrokenCase {
    const char* what;
    std::string bytes;
    EncodingValidator::Fault fault;
};

// Where a UTF-8 text stops being well-formed, with the fault at every offset from the start of a long
// run of whole characters of one to four bytes, checked as the text streams through in blocks.
TEST(EncodingValidator, FindsTheFirstBrokenUtf8SequenceWhereverItFalls) {
    using Fault = EncodingValidator::Fault;
    const BrokenCase cases[] = {
        {"a lone continuation byte", "\x80", Fault::NotUtf8},
        {"an overlong two-byte form", "\xC0\x80", Fault::NotUtf8},
        {"an overlong three-byte form", "\xE0\x80\x80", Fault::NotUtf8},
        {"a surrogate", "\xED\xA0\x80", Fault::NotUtf8},
        {"a byte that never begins a character", "\xF5\x80\x80\x80", Fault::NotUtf8},
        {"a three-byte character cut short", "\xE4\xB8" "a", Fault::NotUtf8},
        {"a two-byte lead before another lead", "\xC3\xC3\xA9", Fault::NotUtf8},
        {"a four-byte character cut short", "\xF0\x9F\x98" "a", Fault::NotUtf8},
        {"a zero byte", std::string(1, '\0'), Fault::ZeroByte},
    };
    const std::string whole = EncodeAs(U"江湖 text 衡é😀第一百零二回，", "UTF-8");
    for (const BrokenCase& c : cases) {
        for (size_t lead = 0; lead < 40; ++lead) {
            const std::string before = Repeated(whole, 3) + std::string(lead, 'a') + Repeated(whole, 2);
            const std::string bytes = before + c.bytes + Repeated(whole, 3);
            for (size_t block : {size_t{5}, size_t{64}, bytes.size()}) {
                EncodingValidator validator(TextEncoding::Utf8);
                const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
                bool taken = true;
                for (size_t at = 0; taken && at < bytes.size(); at += block)
                    taken = validator.Take(data + at, std::min(block, bytes.size() - at));
                EXPECT_FALSE(taken && validator.Finish()) << c.what;
                EXPECT_EQ(validator.fault(), c.fault) << c.what << " after " << lead;
                EXPECT_EQ(validator.faultOffset(), static_cast<int64_t>(before.size()))
                    << c.what << " after " << lead << ", blocks of " << block;
            }
        }
    }
}

TEST(CutBefore, IsTheLastCharacterBoundaryAtOrBeforeEveryLimit) {
    // Line breaks, ASCII, characters whose bytes are below 0x40 or 0x80 inside GB18030 four-byte forms,
    // U+xx00, surrogate pairs and long runs without a byte below 0x30.
    const std::u32string text = U"第一章 开始\r\nHello, 世界！€😀ab\n一二三四五六七八九十衡衡衡衡𠀀𠀀ÿĀ\t　　末";
    const struct {
        TextEncoding encoding;
        const char* iconvName;
    } encodings[] = {{TextEncoding::Gbk, "GB18030"},
                     {TextEncoding::Utf8, "UTF-8"},
                     {TextEncoding::Utf16Le, "UTF-16LE"},
                     {TextEncoding::Utf16Be, "UTF-16BE"}};
    for (const auto& e : encodings) {
        const std::string bytes = EncodeAs(text, e.iconvName);
        const std::vector<size_t> ends = Boundaries(text, e.iconvName);
        ASSERT_EQ(ends.back(), bytes.size());
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        for (size_t limit = 0; limit <= bytes.size() + 2; ++limit) {
            size_t expected = 0;
            for (size_t end : ends)
                if (end <= limit) expected = end;
            ASSERT_EQ(CutBefore(e.encoding, data, bytes.size(), limit), expected) << e.iconvName << " limit " << limit;
            if (expected > 0) {
                ASSERT_TRUE(DecodesAs(bytes.substr(0, expected), e.iconvName)) << e.iconvName;
            }
        }
    }
}

}  // namespace
