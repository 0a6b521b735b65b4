// Numbers as UTF-16 texts.
#include "runtime/TextOps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cases reach both ends of the 32-bit and 64-bit ranges, where the smallest value's magnitude
// is one more than the largest positive value of the same width.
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
    // A megabyte here is 1048576 bytes: 1572864 gives 1.5, 104805172 gives about 99.9515 and
    // rounds to 100.0, and 5 << 40 bytes is 5 × 2^20 = 5242880.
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
