// Regular expressions over UTF-16 texts: refused patterns, searches, all matches, replacements and the
// bounds that make a runaway pattern give up. The expected matches of the ASCII cases are Perl's (PCRE2
// follows Perl): `perl -e 'while ("axb" =~ /x*/g) { print "[$-[0],$+[0]) " }'`; the messages are
// PCRE2's documented ones.
#include "runtime/Regex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

Regex Compiled(std::u16string_view pattern, const RegexOptions& options = {}) {
    RegexError error;
    std::optional<Regex> regex = Regex::Compile(pattern, options, &error);
    EXPECT_TRUE(regex.has_value()) << "refused at " << error.offset;
    return std::move(*regex);
}

std::u16string Repeated(std::u16string_view piece, size_t times) {
    std::u16string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Thirty a then a b: "(a+)+$" tries every way of cutting the a's into groups, 2^29 of them, before it
// can tell that the b stops every one.
const std::u16string kRunaway = u"(a+)+$";
const std::u16string kRunawayText = std::u16string(30, u'a') + u"b";

struct RefusedCase {
    std::u16string pattern;
    std::u16string message;
    size_t offset;  // in UTF-16 code units
};

const RefusedCase kRefusedCases[] = {
    {u"(abc", u"missing closing parenthesis", 4},
    {u"a)", u"unmatched closing parenthesis", 1},
    {u"[a", u"missing terminating ] for character class", 2},
    {u"*a", u"quantifier does not follow a repeatable item", 0},
    // \C would match half of a surrogate pair.
    {u"a\\C", u"using \\C is disabled by the application", 3},
    // Offsets count code units: 第 is one, 𠀀 (U+20000) two.
    {u"第(章", u"missing closing parenthesis", 3},
    {u"𠀀)", u"unmatched closing parenthesis", 2},
};

TEST(Regex, ARefusedPatternGivesPcre2sMessageAndItsOffset) {
    for (const RefusedCase& c : kRefusedCases) {
        RegexError error;
        EXPECT_FALSE(Regex::Compile(c.pattern, {}, &error).has_value());
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.offset, c.offset);
    }
}

struct SearchCase {
    std::u16string pattern;
    bool caseless;
    std::u16string text;
    size_t from;
    bool found;
    size_t start, end;
};

const SearchCase kSearchCases[] = {
    {u"章", false, u"第一章", 0, true, 2, 3},
    {u"chapter", false, u"CHAPTER 1", 0, false, 0, 0},
    {u"chapter", true, u"CHAPTER 1", 0, true, 0, 7},
    // Caseless beyond ASCII: full-width ａ (U+FF41) and Ａ (U+FF21), é and É.
    {u"ａé", true, u"xＡÉ", 0, true, 1, 3},
    {u"ａé", false, u"xＡÉ", 0, false, 0, 0},
    // \d, \s and \w know full-width digits, the ideographic space and CJK letters.
    {u"\\d+", false, u"第１２章", 0, true, 1, 3},
    {u"\\s", false, u"第一章　风云", 0, true, 3, 4},
    {u"\\w+", false, u"  风云 ", 0, true, 2, 4},
    // A line ends at CRLF and at CR alone: $ comes before them, . does not match them.
    {u"end$", false, u"the end\r\n", 0, true, 4, 7},
    {u"(?m)^b", false, u"a\rb", 0, true, 2, 3},
    {u"a.b", false, u"a\rb", 0, false, 0, 0},
    {u"a.b", false, u"a\nb", 0, false, 0, 0},
    // A search starts at from, and lookbehinds see what lies before.
    {u"a", false, u"aba", 1, true, 2, 3},
    {u"(?<=b)a", false, u"ba", 1, true, 1, 2},
    {u"a", false, u"a", 2, false, 0, 0},
    // A surrogate pair is one character; a lone surrogate is no error and matches nothing.
    {u"^.$", false, u"𠀀", 0, true, 0, 2},
    {u"x", false, std::u16string{0xD800, u'x'}, 0, true, 1, 2},
    {u"^.", false, std::u16string{0xDC00, u'x'}, 0, false, 0, 0},
};

TEST(Regex, SearchFindsTheFirstMatchFromTheOffset) {
    for (const SearchCase& c : kSearchCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kSearchCases));
        Regex regex = Compiled(c.pattern, {.caseless = c.caseless});
        RegexMatch match;
        const RegexSearch result = regex.Search(c.text, c.from, &match);
        ASSERT_EQ(result, c.found ? RegexSearch::Found : RegexSearch::NotFound);
        if (!c.found) continue;
        EXPECT_EQ(match.Start(), c.start);
        EXPECT_EQ(match.End(), c.end);
    }
}

TEST(Regex, GroupsByNumberAndByName) {
    Regex regex = Compiled(u"(?<volume>\\d+)-(\\d+)|(x)");
    EXPECT_EQ(regex.GroupCount(), 3u);
    EXPECT_EQ(regex.GroupNumber(u"volume"), 1u);
    EXPECT_EQ(regex.GroupNumber(u"chapter"), std::nullopt);
    RegexMatch match;
    ASSERT_EQ(regex.Search(u"第12-3章", 0, &match), RegexSearch::Found);
    ASSERT_EQ(match.groups.size(), 4u);
    EXPECT_EQ(match.groups[1].start, 1u);
    EXPECT_EQ(match.groups[1].end, 3u);
    EXPECT_EQ(match.groups[2].start, 4u);
    EXPECT_EQ(match.groups[2].end, 5u);
    EXPECT_FALSE(match.groups[3].IsSet());  // the branch it is in was not taken

    ASSERT_EQ(regex.Search(u"ax", 0, &match), RegexSearch::Found);
    ASSERT_EQ(match.groups.size(), 4u);
    EXPECT_FALSE(match.groups[1].IsSet());
    EXPECT_FALSE(match.groups[2].IsSet());
    EXPECT_EQ(match.groups[3].start, 1u);
}

struct FindAllCase {
    std::u16string pattern;
    std::u16string text;
    std::vector<std::pair<size_t, size_t>> matches;
};

const FindAllCase kFindAllCases[] = {
    {u"\\d+", u"1a22b333", {{0, 1}, {2, 4}, {5, 8}}},
    {u"z", u"abc", {}},
    // Empty matches, once at each place, as Perl has them.
    {u"x*", u"axb", {{0, 0}, {1, 2}, {2, 2}, {3, 3}}},
    {u"a|", u"baa", {{0, 0}, {1, 2}, {2, 3}, {3, 3}}},
    {u"", u"ab", {{0, 0}, {1, 1}, {2, 2}}},
    // Never inside a CRLF, nor inside a surrogate pair.
    {u"", u"a\r\nb", {{0, 0}, {1, 1}, {3, 3}, {4, 4}}},
    {u"", u"𠀀", {{0, 0}, {2, 2}}},
    {u"(?m)^第.+$", u"序\r\n第1章\r\n正文\n第2章", {{3, 6}, {11, 14}}},
};

TEST(Regex, FindAllTakesEveryMatchOnce) {
    for (const FindAllCase& c : kFindAllCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kFindAllCases));
        Regex regex = Compiled(c.pattern);
        std::vector<RegexMatch> matches;
        const RegexSearch result = regex.FindAll(c.text, &matches);
        EXPECT_EQ(result, c.matches.empty() ? RegexSearch::NotFound : RegexSearch::Found);
        std::vector<std::pair<size_t, size_t>> spans;
        for (const RegexMatch& m : matches) spans.emplace_back(m.Start(), m.End());
        EXPECT_EQ(spans, c.matches);
    }
}

struct ReplaceCase {
    std::u16string pattern;
    std::u16string replacement;
    std::u16string text;
    std::u16string expected;
    size_t count;
};

const ReplaceCase kReplaceCases[] = {
    {u"(\\d+)", u"<$1>", u"a1b22", u"a<1>b<22>", 2},
    {u"(\\d+)", u"<${1}0>", u"a1b22", u"a<10>b<220>", 2},
    {u"第(?<n>\\d+)章", u"Chapter ${n}.", u"第12章 风云", u"Chapter 12. 风云", 1},
    {u"a", u"$$", u"aba", u"$b$", 2},
    // A group that took no part gives nothing.
    {u"(a)|b", u"[$1]", u"ab", u"[a][]", 2},
    {u"z", u"y", u"abc", u"abc", 0},
    {u"x*", u"-", u"abc", u"-a-b-c-", 4},
    {u"风", u"", u"风云风", u"云", 2},
    // Far longer than the text: the result does not fit the first guess at its size.
    {u".", u"0123456789", std::u16string(1000, u'a'), Repeated(u"0123456789", 1000), 1000},
};

TEST(Regex, ReplaceAllSubstitutesGroupsByNumberAndName) {
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kReplaceCases));
        Regex regex = Compiled(c.pattern);
        const RegexReplacement result = regex.ReplaceAll(c.text, c.replacement);
        ASSERT_EQ(result.status, RegexReplacement::Status::Replaced);
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.count, c.count);
    }
}

struct BadReplacementCase {
    std::u16string replacement;
    std::u16string message;
    size_t offset;
};

const BadReplacementCase kBadReplacementCases[] = {
    {u"<$2>", u"unknown substring", 3},
    {u"${volume}", u"unknown substring", 9},
    {u"x${1", u"expected closing curly bracket in replacement string", 4},
};

TEST(Regex, AReplacementNamingAMissingGroupIsRefused) {
    Regex regex = Compiled(u"(\\d)");
    for (const BadReplacementCase& c : kBadReplacementCases) {
        const RegexReplacement result = regex.ReplaceAll(u"a1", c.replacement);
        EXPECT_EQ(result.status, RegexReplacement::Status::BadReplacement);
        EXPECT_EQ(result.error.message, c.message);
        EXPECT_EQ(result.error.offset, c.offset);
        EXPECT_TRUE(result.text.empty());
    }
}

TEST(Regex, ARunawayPatternGivesUp) {
    Regex regex = Compiled(kRunaway);
    RegexMatch match;
    EXPECT_EQ(regex.Search(kRunawayText, 0, &match), RegexSearch::GaveUp);
    std::vector<RegexMatch> matches;
    EXPECT_EQ(regex.FindAll(u"aa " + kRunawayText, &matches), RegexSearch::GaveUp);
    EXPECT_EQ(regex.ReplaceAll(kRunawayText, u"x").status, RegexReplacement::Status::GaveUp);
    // The same pattern is quick where the text lets it end early, and the Regex works on after giving up.
    EXPECT_EQ(regex.Search(std::u16string(30, u'a'), 0, &match), RegexSearch::Found);
}

TEST(Regex, TheBoundsAreTheOptionsGiven) {
    // 8 a's take a few hundred steps to rule out: within the default bounds, beyond a bound of 100.
    const std::u16string text = std::u16string(8, u'a') + u"b";
    RegexMatch match;
    EXPECT_EQ(Compiled(kRunaway).Search(text, 0, &match), RegexSearch::NotFound);
    EXPECT_EQ(Compiled(kRunaway, {.matchLimit = 100}).Search(text, 0, &match), RegexSearch::GaveUp);
}

TEST(Regex, AnOrdinaryPatternDoesNotGiveUpOnALongLine) {
    // A paragraph of 20,000 characters, every one a backtracking point of the group's repeat.
    const std::u16string text = Repeated(u"风云", 10'000) + u"。";
    Regex regex = Compiled(u"^(风|云)*。$");
    RegexMatch match;
    ASSERT_EQ(regex.Search(text, 0, &match), RegexSearch::Found);
    EXPECT_EQ(match.End(), text.size());
}

TEST(Regex, AnEmptyViewIsAnEmptyText) {
    // A string_view made empty holds no pointer at all.
    const std::u16string_view none;
    Regex regex = Compiled(u"^(x*)$");
    RegexMatch match;
    EXPECT_EQ(regex.Search(none, 0, &match), RegexSearch::Found);
    const RegexReplacement replaced = regex.ReplaceAll(none, none);
    EXPECT_EQ(replaced.status, RegexReplacement::Status::Replaced);
    EXPECT_EQ(replaced.count, 1u);
    EXPECT_TRUE(replaced.text.empty());
    EXPECT_TRUE(Regex::Compile(none).has_value());
}

TEST(Regex, IsCompiledToMachineCode) { EXPECT_TRUE(Compiled(u"第\\d+章").IsCompiledToMachineCode()); }

TEST(Regex, MovesButDoesNotCopy) {
    static_assert(!std::is_copy_constructible_v<Regex> && !std::is_copy_assignable_v<Regex>);
    static_assert(!std::is_copy_constructible_v<Pcre2Code> && !std::is_copy_constructible_v<Pcre2MatchData>);
    Regex first = Compiled(u"(\\d+)");
    Regex second = Compiled(u"x");
    second = std::move(first);
    Regex third(std::move(second));
    RegexMatch match;
    ASSERT_EQ(third.Search(u"ab12", 0, &match), RegexSearch::Found);
    EXPECT_EQ(match.groups[1].start, 2u);
    EXPECT_EQ(third.ReplaceAll(u"ab12", u"<$1>").text, u"ab<12>");
}

}  // namespace

// The units every match holds: a text that matches holds each of them, caseless matching included
// (a letter, or the long s and the Kelvin sign that fold to ASCII letters, is never one of them).
TEST(Regex, EveryMatchHoldsTheRequiredUnits) {
    const struct {
        std::u16string_view pattern;
        std::u16string_view matching;
    } kCases[] = {
        {u"第(\\d+)章", u"见第12章"}, {u"江湖(风云)?", u"江湖"},   {u"(?i)abc", u"xABC"},
        {u"(?i)x1", u"X1"},         {u"(?i)s年", u"ſ年"},       {u"(?i)k-", u"\u212A-"},
        {u"(ab|AB)+", u"AB"},       {u"^\u3000+", u"\u3000正文"}, {u"(?i)ｑ", u"Ｑ"},
    };
    for (const auto& c : kCases) {
        Regex regex = Compiled(c.pattern);
        RegexMatch match;
        ASSERT_EQ(regex.Search(c.matching, 0, &match), RegexSearch::Found);
        for (const char16_t unit : regex.RequiredUnits())
            EXPECT_NE(c.matching.find(unit), std::u16string_view::npos) << static_cast<int>(unit);
    }
    EXPECT_EQ(Compiled(u"第(\\d+)章").RequiredUnits(), u"第章");
}
