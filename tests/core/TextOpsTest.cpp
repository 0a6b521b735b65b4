// Cutting, searching, replacing and space removal on GBK byte texts. The literals here are compiled
// as GBK, so "中文" is the four bytes D6 D0 CE C4. Characters used for their second bytes:
//   丄 = 81 41 (second byte "A"), 乤 = 81 61 (second byte "a"), 乗 = 81 5C (second byte "\"),
//   形 = D0 CE (the middle two bytes of "中文"), 癮 = B0 61, 啊 = B0 A1, full-width space = A1 A1.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

ByteText T(const std::string& bytes) { return ByteText(bytes); }

struct CutCase {
    const char* text;
    int64_t n;
    const char* left;
    const char* right;
};

TEST(TextCut, LeftAndRightTakeBytesNotCharacters) {
    const CutCase cases[] = {
        {"abcdef", 2, "ab", "ef"},
        {"abcdef", 6, "abcdef", "abcdef"},
        {"abcdef", 100, "abcdef", "abcdef"},
        {"abcdef", 0, "", ""},
        {"abcdef", -3, "", ""},
        {"", 3, "", ""},
        {"中文", 1, "\xD6", "\xC4"},
        {"中文", 3, "\xD6\xD0\xCE", "\xD0\xCE\xC4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
        EXPECT_EQ(TextLeft(c.text, c.n), ByteText(c.left));
        EXPECT_EQ(TextRight(c.text, c.n), ByteText(c.right));
    }
}

TEST(TextCut, LengthCountsBytesIncludingZeroBytes) {
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLength("中文ab"), 6);
    EXPECT_EQ(TextLength(T("a\0b"s)), 3);
}

struct FindCase {
    std::string text;
    std::string find;
    int64_t expected;
};

TEST(FindTextReverse, LastMatchOnACharacterBoundary) {
    const FindCase cases[] = {
        {"D:\\书\\长篇.txt", "\\", 6},
        {"长篇.txt", ".", 5},
        {"a.b.c", ".", 4},
        {"abc", "abc", 1},
        {"abcabc", "bc", 5},
        {"noslash", "\\", -1},
        {"abc", "abcd", -1},
        {"", "\\", -1},
        // Empty search text: 1 in a non-empty text, -1 in an empty one.
        {"abc", "", 1},
        {"", "", -1},
        // The second byte of 乗 is "\": only the real separator counts.
        {"D:\\乗", "\\", 3},
        {"乗乗", "\\", -1},
        // 形 hides across the boundary of 中 and 文.
        {"中文", "形", -1},
        {"中文中", "中", 5},
        // Case-sensitive.
        {"ABC", "b", -1},
        // A lone lead byte at the end is still a place to look.
        {"a\x81", "\x81", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text '" + c.text + "' find '" + c.find + "'");
        EXPECT_EQ(FindTextReverse(T(c.text), T(c.find)), c.expected);
    }
}

TEST(Conversions, IntegersToText) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {-7, "-7"},
        {1024, "1024"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
        {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ToText(n), ByteText(text)) << n;
}

}  // namespace
