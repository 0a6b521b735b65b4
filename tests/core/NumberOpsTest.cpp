// Reading reals from texts, and storing reals into 32-bit integers.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct NumberCase {
    const char* text;
    double expected;
};

const NumberCase kNumberCases[] = {
    {"2000", 2000},
    {"1.5", 1.5},
    {"0.001", 0.001},
    {"-3", -3},
    {"+4.25", 4.25},
    {".5", 0.5},
    {"5.", 5},
    {"  \t\r\n 12", 12},
    {"1e3", 1000},
    {"2.5E-2", 0.025},
    {"1e+2", 100},
    // An e without digits ends the number before it.
    {"7e", 7},
    {"7e+", 7},
    {"7ex", 7},
    // Reading stops at the first other character.
    {"12abc", 12},
    {"3.5.6", 3.5},
    {"1 2", 1},
    {"1,5", 1},
    // No number at all.
    {"", 0},
    {"abc", 0},
    {".", 0},
    {"-", 0},
    {"+.e1", 0},
    {"x12", 0},
    {"中12", 0},
    {"inf", 0},
    {"nan", 0},
    {"0x10", 0},
    // Full-width digits, point, signs and exponent (GBK row A3), and the full-width space as a blank.
    {"０．５", 0.5},
    {"２０００", 2000},
    {"－１", -1},
    {"＋２", 2},
    {"１ｅ２", 100},
    {"\xA1\xA1"
     "3",
     3},
    {"1２.５", 12.5},
    {"１中", 1},
    // A lone lead byte ends the reading.
    {"8\xA3", 8},
    // Beyond the range of a double.
    {"1e400", HUGE_VAL},
    {"-1e400", -HUGE_VAL},
    {"1e-400", 0},
    {"1e99999999999999999999", HUGE_VAL},
};

TEST(ToNumber, ReadsTheLeadingDecimalNumber) {
    for (const auto& c : kNumberCases) EXPECT_EQ(ToNumber(c.text), c.expected) << c.text;
}

// Whether something was typed that reads as a number, even one ToNumber reads as 0, and whether only
// blanks were typed: the piece-size box tells these apart in its messages.
TEST(ToNumber, TellsATypedNumberFromNoneAndBlanksFromText) {
    const std::pair<const char*, bool> numbers[] = {
        {"2000", true},  {"0", true},    {"-5", true},   {".5", true},    {"+.5", true},
        {"0x10", true},  {"  7", true},  {"１", true},   {"－.５", true}, {"12abc", true},
        {"", false},     {"abc", false}, {"KB", false},  {".", false},    {"-", false},
        {"+.e1", false}, {"-.x", false}, {"x12", false}, {"中12", false}, {"\xA1\xA1", false},
    };
    for (const auto& [text, number] : numbers) EXPECT_EQ(BeginsWithNumber(text), number) << text;
    const std::pair<const char*, bool> blanks[] = {
        {"", true},   {" \t\r\n", true}, {"\xA1\xA1", true}, {"\xA1\xA1 ", true},
        {"a", false}, {" 1", false},     {"中", false},      {"\xA1", false},
    };
    for (const auto& [text, blank] : blanks) EXPECT_EQ(IsBlankText(text), blank) << text;
}

TEST(ToNumber, IgnoresTheCLocale) {
    // A locale whose decimal separator is a comma must not change how "1.5" reads.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched =
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    EXPECT_EQ(ToNumber("1.5"), 1.5);
    EXPECT_EQ(ToNumber("1,5"), 1.0);
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
}

TEST(ToNumber, ReadsLongDigitRunsExactly) {
    EXPECT_EQ(ToNumber("0.1"), 0.1);
    EXPECT_EQ(ToNumber("123456789012345678901234567890"), 123456789012345678901234567890.0);
    EXPECT_EQ(ToNumber("9007199254740993"), 9007199254740992.0);  // ties round to even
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
