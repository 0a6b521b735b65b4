// The user's heading styles: how they are typed, which lines each takes in every encoding (encoded by
// iconv), the number a friendly pattern reads, a refused expression, and one that would backtrack
// for ever.
#include "runtime/ChapterList.h"
#include "runtime/HeadingRules.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Encoding {
    TextEncoding encoding;
    const char* iconvName;
};

constexpr Encoding kEncodings[] = {
    {TextEncoding::Gbk, "GB18030"},
    {TextEncoding::Utf8, "UTF-8"},
    {TextEncoding::Utf16Le, "UTF-16LE"},
    {TextEncoding::Utf16Be, "UTF-16BE"},
};

TEST(HeadingRules, StylesAsTyped) {
    const std::vector<HeadingStyle> styles = ReadHeadingStyles(u"  第#话 \r\n\r\nre:^Vol\\.\\d+\n　【#】*　\n");
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_EQ(styles[0].text, u"第#话");
    EXPECT_FALSE(styles[0].regex);
    EXPECT_EQ(styles[1].text, u"^Vol\\.\\d+");
    EXPECT_TRUE(styles[1].regex);
    EXPECT_EQ(styles[2].text, u"【#】*");
}

TEST(HeadingRules, WhichRuleTakesEachLineInEveryEncoding) {
    HeadingRules rules;
    HeadingStyleError error;
    ASSERT_TRUE(rules.SetStyles(ReadHeadingStyles(u"第#话*\nre:^Vol\\.\\d+\n卷#：*"), &error));
    struct Case {
        std::u32string line;
        std::optional<int> rule;
        std::optional<int64_t> number;
    };
    const Case cases[] = {
        {U"第一章 开端", kBuiltInStyle, 1},
        {U"第十二话 回家", 0, 12},
        {U"　　第１２话", 0, 12},
        {U"第十二话是这样开始的，那天下着很大的雨，他走在回家的路上，没有带伞，衣服全湿透了，鞋子里也灌满了水，冷得直发抖。", std::nullopt, std::nullopt},
        {U"他说第十二话", std::nullopt, std::nullopt},
        {U"Vol.3 The North", 1, std::nullopt},
        {U"vol.3", std::nullopt, std::nullopt},
        {U"卷三：北行", 2, 3},
        {U"卷三北行", std::nullopt, std::nullopt},
        {U"正文", std::nullopt, std::nullopt},
    };
    for (const Encoding& e : kEncodings) {
        for (const Case& c : cases) {
            for (const char32_t* ending : {U"", U"\r"}) {
                const std::string bytes = EncodeAs(c.line + ending, e.iconvName);
                const auto* line = reinterpret_cast<const unsigned char*>(bytes.data());
                const std::optional<int> rule = rules.Match(e.encoding, line, bytes.size());
                EXPECT_EQ(rule, c.rule) << e.iconvName << " " << EncodeAs(c.line, "UTF-8");
                if (rule && c.number) {
                    const std::u16string heading(c.line.begin(), c.line.end());
                    EXPECT_EQ(rules.Read(*rule, heading).number, c.number) << EncodeAs(c.line, "UTF-8");
                }
            }
        }
    }
}

// A line is searched by a style only when it holds the text every match of the style holds: styles
// whose text is optional, in any case, in an alternative, quoted or in a class still find their lines.
TEST(HeadingRules, StylesFindTheirLinesWhateverTheirRequiredTextLooksLike) {
    struct Case {
        std::u16string style;
        std::u32string line;
        bool heading;
    };
    const Case cases[] = {
        {u"re:第?二回", U"二回", true},
        {u"re:(?i)volume \\d", U"VOLUME 2", true},
        {u"re:(?i:vol)\\.\\d", U"VOL.2", true},
        {u"re:卷一|卷二", U"卷二：北", true},
        {u"re:Vol\\.\\d+", U"Vol.3", true},
        {u"re:Vol\\.\\d+", U"Vol 3", false},
        {u"re:ab{0,2}c回", U"ac回", true},
        {u"re:x+y回", U"xxy回", true},
        {u"re:【[^】]+】", U"【楔子】", true},
        {u"re:\\Qa.b\\E回", U"a.b回", true},
        {u"re:😀回", U"😀回", true},
        {u"re:😀回", U"😁回", false},
        {u"Vol.# *", U"Vol.12 开始", true},
        {u"Vol.# *", U"vol.12 开始", false},
        {u"〖#〗*", U"〖十二〗 归来", true},
        // Lines that begin with any other character than every match does (blanks before it left out)
        // are not searched: a style whose first character may be missing, repeated or another still
        // finds its lines.
        {u"〖#〗*", U" \t　〖十二〗 归来", true},
        {u"〖#〗*", U"归来〖十二〗", false},
        {u"#、*", U"十二、归来", true},
        {u"*终章", U"大结局终章", true},
        {u"re:^卷[一二三]+[：:].*", U"　　卷一：北", true},
        {u"re:^卷[一二三]+", U"第卷一", false},
        {u"re:^卷?一回", U"一回", true},
        {u"re:^卷*一回", U"一回", true},
        {u"re:^卷{0,1}一回", U"一回", true},
        {u"re:^卷|第一回", U"　第一回", true},
        {u"re:^(卷)一", U"卷一", true},
        {u"re:^\\d+回", U"12回", true},
        {u"re:^.回", U"一回", true},
        {u"re:^😀回", U"😀回", true},
        {u"re:^😀?回", U"回", true},
    };
    for (const Case& c : cases) {
        HeadingRules rules;
        HeadingStyleError error;
        ASSERT_TRUE(rules.SetStyles(ReadHeadingStyles(c.style), &error)) << EncodeAs(c.line, "UTF-8");
        for (const Encoding& e : kEncodings) {
            // 😀 is in GB18030 but not in code page 936, which reads the GBK lines: no style meets it there.
            if (e.encoding == TextEncoding::Gbk && c.line.find(U'😀') != std::u32string::npos) continue;
            const std::string bytes = EncodeAs(c.line, e.iconvName);
            const std::optional<int> rule =
                rules.Match(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(rule.has_value(), c.heading) << e.iconvName << " " << EncodeAs(c.line, "UTF-8");
        }
    }
}

TEST(HeadingRules, ARefusedExpressionSaysWhichAndWhere) {
    HeadingRules rules;
    HeadingStyleError error;
    EXPECT_FALSE(rules.SetStyles(ReadHeadingStyles(u"第#话\nre:第(\\d+章"), &error));
    EXPECT_EQ(error.style, 1u);
    EXPECT_FALSE(error.error.message.empty());
    EXPECT_EQ(error.error.offset, 6u);
    EXPECT_EQ(rules.StyleCount(), 0u);
}

TEST(HeadingRules, AnExpressionThatWouldBacktrackForEverTakesNothing) {
    HeadingRules rules;
    HeadingStyleError error;
    ASSERT_TRUE(rules.SetStyles(ReadHeadingStyles(u"re:^(a+)+$"), &error));
    const std::string line = std::string(40, 'a') + "b";
    EXPECT_EQ(rules.Match(TextEncoding::Utf8, reinterpret_cast<const unsigned char*>(line.data()), line.size()),
              std::nullopt);
}

TEST(HeadingRules, TheListCountsWhatEachStyleFound) {
    TempFolder folder;
    folder.Put("book.txt", EncodeAs(U"第一话 起\n正文\n第二话 承\n正文\n第三章 转\n正文\n", "GB18030"));
    HeadingRules rules;
    HeadingStyleError error;
    ASSERT_TRUE(rules.SetStyles(ReadHeadingStyles(u"第#话*\n【#】*"), &error));
    ChapterList list;
    SystemError readError = 0;
    ASSERT_EQ(ReadChapterList(folder.Path("book.txt"), {TextEncoding::Gbk, 0}, rules, &list, &readError),
              ChapterListResult::Done);
    ASSERT_EQ(list.chapters.size(), 3u);
    EXPECT_EQ(list.styleMatches, (std::vector<int64_t>{2, 0}));
    EXPECT_EQ(list.chapters[1].number, 2);
    EXPECT_EQ(list.chapters[2].style, kBuiltInStyle);
}

}  // namespace
