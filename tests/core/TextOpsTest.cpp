// Cutting, searching and numbers as texts, on UTF-16 texts: positions and lengths count units, so a
// character outside the BMP (😀 is D83D DE00) counts two.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

struct CutCase {
    std::u16string text;
    int64_t n;
    std::u16string left;
    std::u16string right;
};

TEST(TextCut, LeftAndRightTakeUnits) {
    const CutCase cases[] = {
        {u"abcdef", 2, u"ab", u"ef"},
        {u"abcdef", 6, u"abcdef", u"abcdef"},
        {u"abcdef", 100, u"abcdef", u"abcdef"},
        {u"abcdef", 0, u"", u""},
        {u"abcdef", -3, u"", u""},
        {u"", 3, u"", u""},
        {u"中文", 1, u"中", u"文"},
        {u"中😀", 2, u"中\xD83D", u"😀"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CutCase& c = cases[i];
        EXPECT_EQ(TextLeft(c.text, c.n), c.left) << "case " << i;
        EXPECT_EQ(TextRight(c.text, c.n), c.right) << "case " << i;
    }
}

TEST(TextCut, LengthCountsUnitsIncludingZeros) {
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(u"中文ab"), 4);
    EXPECT_EQ(TextLength(u"a\0b"s), 3);
    EXPECT_EQ(TextLength(u"😀"), 2);
}

struct FindCase {
    std::u16string text;
    std::u16string find;
    int64_t expected;
};

TEST(FindTextReverse, LastMatch) {
    const FindCase cases[] = {
        {u"D:\\书\\长篇.txt", u"\\", 5},
        {u"长篇.txt", u".", 3},
        {u"a.b.c", u".", 4},
        {u"abc", u"abc", 1},
        {u"abcabc", u"bc", 5},
        {u"noslash", u"\\", -1},
        {u"abc", u"abcd", -1},
        {u"", u"\\", -1},
        // Empty search text: 1 in a non-empty text, -1 in an empty one.
        {u"abc", u"", 1},
        {u"", u"", -1},
        // 乗 was 81 5C in GBK: in UTF-16 it holds no separator.
        {u"D:\\乗", u"\\", 3},
        {u"乗乗", u"\\", -1},
        {u"中文", u"形", -1},
        {u"中文中", u"中", 3},
        {u"😀a😀", u"😀", 4},
        // Case-sensitive.
        {u"ABC", u"b", -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FindTextReverse(cases[i].text, cases[i].find), cases[i].expected) << "case " << i;
}

TEST(Conversions, IntegersToText) {
    const std::pair<int64_t, const char16_t*> cases[] = {
        {0, u"0"},
        {7, u"7"},
        {-7, u"-7"},
        {1024, u"1024"},
        {2147483647, u"2147483647"},
        {-2147483647 - 1, u"-2147483648"},
        {INT64_MAX, u"9223372036854775807"},
        {INT64_MIN, u"-9223372036854775808"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(ToText(n), text) << n;
}

TEST(Conversions, MegabytesWithOneDecimal) {
    const std::pair<int64_t, const char16_t*> cases[] = {
        {0, u"0.0"},
        {1572864, u"1.5"},      // 1.5 MiB
        {13107200, u"12.5"},    // 12.5 MiB
        {104805172, u"100.0"},  // just over 99.95 MiB: rounds up
        {int64_t{5} << 40, u"5242880.0"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(MegabytesText(bytes), text) << bytes;
}

}  // namespace
