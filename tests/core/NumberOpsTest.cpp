// Reading reals from texts, and storing reals into 32-bit integers.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct NumberCase {
    std::u16string text;
    double expected;
};

const NumberCase kNumberCases[] = {
    {u"2000", 2000},
    {u"1.5", 1.5},
    {u"0.001", 0.001},
    {u"-3", -3},
    {u"+4.25", 4.25},
    {u".5", 0.5},
    {u"5.", 5},
    {u"  \t\r\n 12", 12},
    {u"1e3", 1000},
    {u"2.5E-2", 0.025},
    {u"1e+2", 100},
    // An e without digits ends the number before it.
    {u"7e", 7},
    {u"7e+", 7},
    {u"7ex", 7},
    // Reading stops at the first other character.
    {u"12abc", 12},
    {u"3.5.6", 3.5},
    {u"1 2", 1},
    {u"1,5", 1},
    // No number at all.
    {u"", 0},
    {u"abc", 0},
    {u".", 0},
    {u"-", 0},
    {u"+.e1", 0},
    {u"x12", 0},
    {u"中12", 0},
    {u"inf", 0},
    {u"nan", 0},
    {u"0x10", 0},
    // Full-width digits (U+FF10-U+FF19), point (U+FF0E), signs (U+FF0B, U+FF0D) and exponent letters
    // (U+FF45, U+FF25), and the ideographic space (U+3000) as a blank.
    {u"０．５", 0.5},
    {u"２０００", 2000},
    {u"－１", -1},
    {u"＋２", 2},
    {u"１ｅ２", 100},
    {u"２Ｅ－１", 0.2},
    {u"　3", 3},  // U+3000, then 3
    {u"1２.５", 12.5},
    {u"１中", 1},
    // Other full-width forms end the reading, as other characters do.
    {u"８，５", 8},
    {u"８\xD83D\xDE00", 8},
    // Half of a surrogate pair alone ends it too.
    {u"8\xD800", 8},
    // Beyond the range of a double.
    {u"1e400", HUGE_VAL},
    {u"-1e400", -HUGE_VAL},
    {u"1e-400", 0},
    {u"1e99999999999999999999", HUGE_VAL},
};

TEST(ToNumber, ReadsTheLeadingDecimalNumber) {
    for (size_t i = 0; i < std::size(kNumberCases); ++i)
        EXPECT_EQ(ToNumber(kNumberCases[i].text), kNumberCases[i].expected) << "case " << i;
}

// Whether something was typed that reads as a number, even one ToNumber reads as 0, and whether only
// blanks were typed: the piece-size box tells these apart in its messages.
TEST(ToNumber, TellsATypedNumberFromNoneAndBlanksFromText) {
    const std::pair<std::u16string, bool> numbers[] = {
        {u"2000", true},  {u"0", true},    {u"-5", true},   {u".5", true},    {u"+.5", true},
        {u"0x10", true},  {u"  7", true},  {u"１", true},   {u"－.５", true}, {u"12abc", true},
        {u"", false},     {u"abc", false}, {u"KB", false},  {u".", false},    {u"-", false},
        {u"+.e1", false}, {u"-.x", false}, {u"x12", false}, {u"中12", false}, {u"\u3000", false},
    };
    for (size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(BeginsWithNumber(numbers[i].first), numbers[i].second) << "case " << i;
    const std::pair<std::u16string, bool> blanks[] = {
        {u"", true},   {u" \t\r\n", true}, {u"\u3000", true}, {u"\u3000 ", true},
        {u"a", false}, {u" 1", false},     {u"中", false},    {u"\xD800", false},
    };
    for (size_t i = 0; i < std::size(blanks); ++i)
        EXPECT_EQ(IsBlankText(blanks[i].first), blanks[i].second) << "case " << i;
}

TEST(ToNumber, IgnoresTheCLocale) {
    // A locale whose decimal separator is a comma must not change how "1.5" reads.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    EXPECT_EQ(ToNumber(u"1.5"), 1.5);
    EXPECT_EQ(ToNumber(u"1,5"), 1.0);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(ToNumber, ReadsLongDigitRunsExactly) {
    EXPECT_EQ(ToNumber(u"0.1"), 0.1);
    EXPECT_EQ(ToNumber(u"123456789012345678901234567890"), 123456789012345678901234567890.0);
    EXPECT_EQ(ToNumber(u"9007199254740993"), 9007199254740992.0);  // ties round to even
}

struct IntCase {
    double x;
    int32_t trunc;
};

TEST(RealToInt, TruncationToLow32Bits) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const IntCase cases[] = {
        {0, 0},
        {2.5, 2},
        {-2.5, -2},
        {3, 3},
        {-3, -3},
        {0.999, 0},
        {2.9999999999999, 2},
        {-0.0000000000001, 0},
        {2.99999999999, 2},
        {1536.0, 1536},
        {2147483647.0, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {2147483648.0, -2147483647 - 1},
        {4294967296.0, 0},
        {4294967297.5, 1},
        {-4294967297.5, -1},
        {1e19, -1981284352},
        {-1e19, 1981284352},
        {nan, 0},
        {inf, 0},
        {-inf, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.x), c.trunc) << c.x;
}

}  // namespace
