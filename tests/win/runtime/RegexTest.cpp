// PCRE2 as the mingw-w64 build has it, under Windows: 16-bit code units, UTF-16 with surrogate pairs,
// caseless Unicode matching, the machine-code compiler with its own stack, and the bound that makes a
// runaway pattern give up.
#include "runtime/HeadingPattern.h"
#include "runtime/Regex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Wraps Regex::Compile for patterns that are expected to compile; a failed compile is reported
// through EXPECT_TRUE as a failure of the calling test.
Regex Compiled(std::u16string_view pattern, const RegexOptions& options = {}) {
    std::optional<Regex> regex = Regex::Compile(pattern, options);
    EXPECT_TRUE(regex.has_value());
    return std::move(*regex);
}

// pcre2_config returns 0 on success and writes 1 for each feature built in; a PCRE2_UCHAR of two
// bytes is the 16-bit code unit width that matches std::u16string.
TEST(RegexOnWindows, TheLibraryIsTheSixteenBitOneWithUnicodeAndMachineCode) {
    uint32_t unicode = 0, jit = 0;
    ASSERT_EQ(pcre2_config(PCRE2_CONFIG_UNICODE, &unicode), 0);
    ASSERT_EQ(pcre2_config(PCRE2_CONFIG_JIT, &jit), 0);
    EXPECT_EQ(unicode, 1u);
    EXPECT_EQ(jit, 1u);
    EXPECT_EQ(sizeof(PCRE2_UCHAR), 2u);
    EXPECT_TRUE(Compiled(u"第\\d+章").IsCompiledToMachineCode());
}

TEST(RegexOnWindows, MatchesUtf16TextsWithSurrogatePairs) {
    Regex regex = Compiled(u"^(.)风(?<rest>.+)$");
    RegexMatch match;
    ASSERT_EQ(regex.Search(u"𠀀风云𠀁", 0, &match), RegexSearch::Found);
    EXPECT_EQ(match.groups[1].end, 2u);  // U+20000 is two code units
    // In "𠀀风云𠀁", 风 sits at unit 2, so "rest" covers 云 at 3 and the pair for U+20001 at 4 and 5,
    // ending at 6.
    const size_t rest = *regex.GroupNumber(u"rest");
    EXPECT_EQ(match.groups[rest].start, 3u);
    EXPECT_EQ(match.groups[rest].end, 6u);

    // Fullwidth ａ must fold to Ａ and é to É; the match starts at 1, after the x.
    Regex caseless = Compiled(u"ａé", {.caseless = true});
    EXPECT_EQ(caseless.Search(u"xＡÉ", 0, &match), RegexSearch::Found);
    EXPECT_EQ(match.Start(), 1u);

    // \d must take the fullwidth digits too, and $1 puts group 1 back between the brackets.
    EXPECT_EQ(Compiled(u"(\\d+)").ReplaceAll(u"第１２章 第3章", u"[$1]").text, u"第[１２]章 第[3]章");
}

TEST(RegexOnWindows, ARunawayPatternGivesUp) {
    // The nested quantifier backtracks without end on 30 a's followed by b, so the search must
    // stop at the bound and report GaveUp; without the b, $ matches at once.
    Regex regex = Compiled(u"(a+)+$");
    RegexMatch match;
    EXPECT_EQ(regex.Search(std::u16string(30, u'a') + u"b", 0, &match), RegexSearch::GaveUp);
    EXPECT_EQ(regex.Search(std::u16string(30, u'a'), 0, &match), RegexSearch::Found);
}

TEST(RegexOnWindows, ALongLineFitsTheMachineCodesStack) {
    std::u16string text;
    // 20,000 code units, one repetition of the group for each.
    for (int i = 0; i < 10'000; ++i) text += u"风云";
    RegexMatch match;
    EXPECT_EQ(Compiled(u"^(风|云)*$").Search(text, 0, &match), RegexSearch::Found);
}

TEST(RegexOnWindows, AHeadingPatternFindsItsLines) {
    std::optional<Regex> regex = Regex::Compile(HeadingPatternRegex(u"第#章 *"));
    ASSERT_TRUE(regex.has_value());
    // The 前言 and 正文 lines must not match; the fourth line still counts despite its leading
    // ideographic space, and the number may be in Chinese numerals or fullwidth digits.
    const std::u16string text = u"前言\r\n第一百零二章 风云\r\n正文\r\n　第１０３章\r\n";
    std::vector<RegexMatch> matches;
    ASSERT_EQ(regex->FindAll(text, &matches), RegexSearch::Found);
    ASSERT_EQ(matches.size(), 2u);
    const size_t number = *regex->GroupNumber(kHeadingNumberGroup);
    const RegexSpan first = matches[0].groups[number], second = matches[1].groups[number];
    EXPECT_EQ(text.substr(first.start, first.end - first.start), u"一百零二");
    EXPECT_EQ(text.substr(second.start, second.end - second.start), u"１０３");
}

}  // namespace
