// Heading patterns as users write them (第#章, 【#】*, Vol.# *): which lines they match, and the number
// each match captures.
#include "runtime/HeadingPattern.h"
#include "runtime/Regex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct HeadingCase {
    std::u16string pattern;
    std::u16string line;
    bool matches;
    std::u16string number;  // what # matched, when the line matches
};

const HeadingCase kHeadingCases[] = {
    // Each kind of numeral, and kinds mixed.
    {u"第#章", u"第12章", true, u"12"},
    {u"第#章", u"第１２章", true, u"１２"},
    {u"第#章", u"第十二章", true, u"十二"},
    {u"第#章", u"第一百零二章", true, u"一百零二"},
    {u"第#章", u"第〇〇七章", true, u"〇〇七"},
    {u"第#章", u"第两千亿章", true, u"两千亿"},
    {u"第#章", u"第三万章", true, u"三万"},
    {u"第#章", u"第壹佰贰拾叁章", true, u"壹佰贰拾叁"},
    {u"第#章", u"第肆仟伍陆柒捌玖零章", true, u"肆仟伍陆柒捌玖零"},
    {u"第#章", u"第兩萬章", true, u"兩萬"},
    {u"第#章", u"第1百2十章", true, u"1百2十"},
    // Blanks of both widths around the heading, and a Windows line end.
    {u"第#章", u"  第3章  ", true, u"3"},
    {u"第#章", u"\t第3章", true, u"3"},
    {u"第#章", u"　第3章　", true, u"3"},
    {u"第#章", u"第3章\r", true, u"3"},
    // The whole line, and a number there must be.
    {u"第#章", u"第3章 风云", false, u""},
    {u"第#章", u"序 第3章", false, u""},
    {u"第#章", u"第章", false, u""},
    {u"第#章", u"第a章", false, u""},
    {u"第#章", u"第3节", false, u""},
    {u"第#章", u"第三点五章", false, u""},
    // * is any text within the line, possibly none.
    {u"【#】*", u"【12】", true, u"12"},
    {u"【#】*", u"【12】风云再起", true, u"12"},
    {u"【#】*", u" 【十二】 风云 ", true, u"十二"},
    {u"【#】*", u"12】风云", false, u""},
    {u"【#】*", u"[12]风云", false, u""},
    {u"*第#章", u"卷一 第5章", true, u"5"},
    {u"第#章*完", u"第5章 风云 完", true, u"5"},
    {u"第#章*完", u"第5章 风云", false, u""},
    // A blank stands for any run of blanks, of either width, or none.
    {u"Vol.# *", u"Vol.3 The Road", true, u"3"},
    {u"Vol.# *", u"Vol.3", true, u"3"},
    {u"Vol.# *", u"Vol.12　　标题", true, u"12"},
    {u"第 # 章", u"第　７　章", true, u"７"},
    {u"第 # 章", u"第7章", true, u"7"},
    // Letters stand for themselves, case and all; what regular expressions make of ".", "(", "[" and
    // the like does not apply.
    {u"Vol.# *", u"vol.3 The Road", false, u""},
    {u"Vol.# *", u"VolX3 The Road", false, u""},
    {u"(#)", u"(3)", true, u"3"},
    {u"(#)", u"3", false, u""},
    {u"[#]+", u"[3]+", true, u"3"},
    {u"[#]+", u"[3]]", false, u""},
    {u"#.#", u"1.2", true, u"1"},
    {u"#.#", u"1x2", false, u""},
    {u"a|b#", u"a|b3", true, u"3"},
    {u"a|b#", u"a", false, u""},
    {u"^#$", u"^4$", true, u"4"},
    {u"^#$", u"4", false, u""},
    {u"?#+{2}", u"?5+{2}", true, u"5"},
    {u"?#+{2}", u"55", false, u""},
    {u"\\#", u"\\8", true, u"8"},
    {u"\\#", u"8", false, u""},
    // Two numbers: the first is the one captured.
    {u"第#卷第#章", u"第一卷第三章", true, u"一"},
    {u"第#卷第#章", u"第一卷第章", false, u""},
};

TEST(HeadingPattern, MatchesWholeLinesAndCapturesTheNumber) {
    for (const HeadingCase& c : kHeadingCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kHeadingCases));
        RegexError error;
        std::optional<Regex> regex = Regex::Compile(HeadingPatternRegex(c.pattern), {}, &error);
        ASSERT_TRUE(regex.has_value()) << "refused at " << error.offset;
        const std::optional<size_t> group = regex->GroupNumber(kHeadingNumberGroup);
        ASSERT_TRUE(group.has_value());
        RegexMatch match;
        const RegexSearch result = regex->Search(c.line, 0, &match);
        ASSERT_EQ(result, c.matches ? RegexSearch::Found : RegexSearch::NotFound);
        if (!c.matches) continue;
        const RegexSpan number = match.groups[*group];
        ASSERT_TRUE(number.IsSet());
        EXPECT_EQ(c.line.substr(number.start, number.end - number.start), c.number);
    }
}

TEST(HeadingPattern, WithoutANumberTheLineMustBeTheText) {
    std::optional<Regex> regex = Regex::Compile(HeadingPatternRegex(u"楔子"));
    ASSERT_TRUE(regex.has_value());
    EXPECT_EQ(regex->GroupNumber(kHeadingNumberGroup), std::nullopt);
    RegexMatch match;
    EXPECT_EQ(regex->Search(u" 楔子", 0, &match), RegexSearch::Found);
    EXPECT_EQ(regex->Search(u"楔子一", 0, &match), RegexSearch::NotFound);
}

TEST(HeadingPattern, FindsTheHeadingLinesOfAText) {
    const std::u16string text = u"书名\r\n第1章 风\r\n正文第2章 云\r\n　第2章 云\n";
    std::optional<Regex> regex = Regex::Compile(HeadingPatternRegex(u"第#章 *"));
    ASSERT_TRUE(regex.has_value());
    std::vector<RegexMatch> matches;
    ASSERT_EQ(regex->FindAll(text, &matches), RegexSearch::Found);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(text.substr(matches[0].Start(), matches[0].End() - matches[0].Start()), u"第1章 风");
    EXPECT_EQ(text.substr(matches[1].Start(), matches[1].End() - matches[1].Start()), u"　第2章 云");
}

}  // namespace
