#pragma once
// The checks that hold a decoder to the dump of code page 936, shared by the Windows test (Windows'
// own decoder) and the native one (the portable codec).

#include "tests/Cp936Cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using Cp936Decoder = std::function<std::u16string(const std::string&)>;

// Every byte and pair decodes as the dump says; the first few that do not are shown.
inline void ExpectEveryCp936CaseDecodes(const Cp936Decoder& decode) {
    constexpr int kShownFailures = 10;
    const std::vector<Cp936Case> cases = Cp936Cases();
    ASSERT_EQ(cases.size(), kCp936CaseCount);
    int wrong = 0;
    for (const Cp936Case& c : cases) {
        const std::u16string units = decode(c.bytes);
        if (units != c.units && ++wrong <= kShownFailures)
            ADD_FAILURE() << "decoded: " << Cp936Describe(c.bytes, units)
                          << ", dump: " << Cp936Describe(c.bytes, c.units);
    }
    EXPECT_EQ(wrong, 0);
}

// What a pair decodes to does not hang on what came before it: every input one after another in one
// text decodes as each alone. A lead byte alone is left out: it would take the next input's first byte.
inline void ExpectCp936CasesInOneTextDecode(const Cp936Decoder& decode) {
    std::string bytes;
    std::u16string units;
    for (const Cp936Case& c : Cp936Cases()) {
        const auto first = static_cast<unsigned char>(c.bytes[0]);
        if (c.bytes.size() == 1 && first >= 0x81 && first <= 0xFE) continue;
        bytes += c.bytes;
        units += c.units;
    }
    const std::u16string decoded = decode(bytes);
    EXPECT_TRUE(decoded == units) << "first difference at unit "
                                  << std::ranges::mismatch(decoded, units).in1 - decoded.begin();
}
