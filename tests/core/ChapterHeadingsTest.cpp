// Chapter headings told line by line in each encoding a novel comes in: every line of the table is
// encoded by iconv, never by the code under test, and tried with and without a carriage return.
#include "runtime/ChapterHeadings.h"

#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Pairs the decoder's encoding with the name iconv is given, so every test input is produced
// outside the code it checks.
struct Encoding {
    TextEncoding encoding;
    const char* iconvName;
};

// Every table row runs under each of these four encodings, and twice in each: once bare and once
// with a carriage return.
constexpr Encoding kEncodings[] = {
    {TextEncoding::Gbk, "GB18030"},
    {TextEncoding::Utf8, "UTF-8"},
    {TextEncoding::Utf16Le, "UTF-16LE"},
    {TextEncoding::Utf16Be, "UTF-16BE"},
};

// Builds the long lines of the length rows; zero times gives an empty string.
std::u32string Repeat(const std::u32string& text, size_t times) {
    std::u32string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// One table row: the whole line as code points, and whether IsChapterHeading must accept it.
struct HeadingCase {
    std::u32string line;
    bool heading;
};

// The length rows pin the limit: "第一章" plus 47 characters makes 50 and passes, plus 48 makes 51
// and fails; with two full-width blanks in front, 45 more reach 50. The emoji row passes at 50
// code points though its UTF-16 text holds 97 units, so the limit counts characters, not units or
// bytes. "第十二节课" fails while "第十二节 课后" passes: a chapter word run straight into another character
// is refused.
const HeadingCase kHeadingCases[] = {
    // 第 + each kind of number + each chapter word
    {U"第1章", true},
    {U"第12章 开端", true},
    {U"第１２章 全角数字", true},
    {U"第一章 开端", true},
    {U"第二回", true},
    {U"第三节 山路", true},
    {U"第四卷 北方", true},
    {U"第五集", true},
    {U"第六部", true},
    {U"第七篇", true},
    {U"第八章", true},
    {U"第九十九章", true},
    {U"第一百零二章", true},
    {U"第一千〇一章", true},
    {U"第两万章", true},
    {U"第十章", true},
    {U"第1２三章 混用", true},
    // blanks before it
    {U"　　第一章 开端", true},
    {U"  \t第2回", true},
    {U"\t　 Chapter 7", true},
    // the named headings
    {U"序章", true},
    {U"楔子 雨夜", true},
    {U"　　引子", true},
    {U"尾声", true},
    {U"后记：写在最后", true},
    {U"番外一 春天", true},
    // Chapter + a number
    {U"Chapter 12", true},
    {U"chapter12", true},
    {U"CHAPTER 3: Home", true},
    {U"Chapter　４", true},
    {U"Chapter 12.", true},
    {U"Chapter.001", true},
    {U"Chapter 1: Home", true},
    {U"CHAPTER ONE", true},
    {U"Chapter Twenty-One The Road", true},
    {U"chapter one hundred", true},
    // capital numerals, traditional characters, brackets, volumes
    {U"第壹佰零贰章 旧事", true},
    {U"第叁拾肆回", true},
    {U"第貳拾章", true},
    {U"第十二節 山路", true},
    {U"第一萬兩千章", true},
    {U"後記", true},
    {U"尾聲", true},
    {U"【第一章】", true},
    {U"【第一章】 相遇", true},
    {U"〖第十章 重逢〗", true},
    {U"[第1章]", true},
    {U"［第２章］", true},
    {U"　　【第三章】", true},
    {U"卷之一", true},
    {U"卷之十二：北行", true},
    {U"第三卷 北方", true},
    // at most 50 characters, blanks counted
    {U"第一章" + Repeat(U"长", 47), true},
    {U"第一章" + Repeat(U"长", 48), false},
    {U"第一章" + Repeat(U"长", 57), false},
    {U"　　第一章" + Repeat(U"长", 45), true},
    {U"　　第一章" + Repeat(U"长", 46), false},
    {U"第一章" + Repeat(U"😀", 47), true},
    // not headings
    {U"他读完了第一章。", false},
    {U"　　他读完了第一章。", false},
    {U"第一次见面", false},
    {U"第章", false},
    {U"第 一章", false},
    {U"第一", false},
    {U"第", false},
    {U"序", false},
    {U"序言", false},
    {U"后来", false},
    {U"尾巴", false},
    {U"Chapter", false},
    {U"Chapter oneself", false},
    {U"Chapter the end", false},
    {U"Chapter.", false},
    // a chapter word that begins an ordinary word
    {U"第十二节课", false},
    {U"第三节目", false},
    {U"第一回合", false},
    {U"第三部队", false},
    {U"第二集团军", false},
    {U"第一章的内容很短", false},
    {U"第十二节 课后", true},
    // near misses of the new forms
    {U"【注释】", false},
    {U"【一章】", false},
    {U"[[第1章]", false},
    {U"卷之", false},
    {U"卷一", false},
    {U"卷之首", false},
    {U"Chapters 3", false},
    {U"Chapter 3b", false},
    {U"Chapter 12345x", false},
    {U"A Chapter 3", false},
    {U"", false},
    {U"　　", false},
    {U"一章", false},
};

// Failure messages show the line as UTF-8 so gtest prints readable text.
std::string Printable(const std::u32string& text) { return EncodeAs(text, "UTF-8"); }

TEST(ChapterHeadings, TableOfLinesInEveryEncoding) {
    for (const Encoding& e : kEncodings) {
        for (const HeadingCase& c : kHeadingCases) {
            // The bare line and the same line with a trailing carriage return must get the same
            // verdict.
            for (const char32_t* ending : {U"", U"\r"}) {
                const std::string bytes = EncodeAs(c.line + ending, e.iconvName);
                // The byte count includes the encoded CR, which is two bytes in UTF-16, and no
                // terminator is passed.
                EXPECT_EQ(IsChapterHeading(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()),
                                           bytes.size()),
                          c.heading)
                    << e.iconvName << " \"" << Printable(c.line) << "\"" << (*ending ? " with CR" : "");
            }
        }
    }
}

// ChapterHeadingText decodes the line and trims blanks at both ends: ASCII spaces, tabs,
// full-width spaces and the CR. Blanks and quotes inside are kept, and a line of only blanks gives
// empty text.
TEST(ChapterHeadings, TextIsTheLineWithoutTheBlanksAround) {
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"　　第一章 开端　\r", U"第一章 开端"},
        {U"\t Chapter 12: A \"Day\" \r", U"Chapter 12: A \"Day\""},
        {U"序章", U"序章"},
        {U"　　", U""},
    };
    for (const Encoding& e : kEncodings) {
        for (const auto& [line, text] : cases) {
            const std::string bytes = EncodeAs(line, e.iconvName);
            const std::u16string got =
                ChapterHeadingText(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            // Widening each UTF-16 unit to char32_t is exact here because every case stays in the
            // basic plane.
            EXPECT_EQ(EncodeAs(std::u32string(got.begin(), got.end()), "UTF-8"), Printable(text))
                << e.iconvName << " \"" << Printable(line) << "\"";
        }
    }    // GB18030's four-byte characters are outside code page 936: each shows as one U+FFFD.
    // The emoji becomes a single replacement character, and 春 after it still decodes, so reading
    // goes on in step after the four bytes.
    const std::string gb18030 = EncodeAs(U"番外 😀春", "GB18030");
    EXPECT_EQ(ChapterHeadingText(TextEncoding::Gbk, reinterpret_cast<const unsigned char*>(gb18030.data()),
                                 gb18030.size()),
              u"番外 \uFFFD春");
}

// ReadHeading works on text that is already decoded and gives the form's kind and its number when
// there is one.
TEST(ChapterHeadings, KindAndNumberOfEachForm) {
    struct Case {
        std::u16string text;
        HeadingKind kind;
        std::optional<int64_t> number;
    };
    // 卷, 部, 集 and 卷之 give Volume, while 回 and 節 give Chapter. 〇 reads as zero, as in 第一〇二章 → 102,
    // and digits mix with units, as in 第1百章 → 100. Named headings have no number, and the last
    // three rows, whose numerals are very long, keep the Chapter kind but give none.
    const Case cases[] = {
        {u"第1章", HeadingKind::Chapter, 1},
        {u"第１２回 山路", HeadingKind::Chapter, 12},
        {u"第一百零二章", HeadingKind::Chapter, 102},
        {u"第一〇二章", HeadingKind::Chapter, 102},
        {u"第十章", HeadingKind::Chapter, 10},
        {u"第十一章", HeadingKind::Chapter, 11},
        {u"第二十章", HeadingKind::Chapter, 20},
        {u"第两千零一章", HeadingKind::Chapter, 2001},
        {u"第一万零五百章", HeadingKind::Chapter, 10500},
        {u"第十万章", HeadingKind::Chapter, 100000},
        {u"第壹佰零贰章", HeadingKind::Chapter, 102},
        {u"第叁拾肆回", HeadingKind::Chapter, 34},
        {u"第十二節", HeadingKind::Chapter, 12},
        {u"第1百章", HeadingKind::Chapter, 100},
        {u"【第七章】", HeadingKind::Chapter, 7},
        {u"Chapter.001", HeadingKind::Chapter, 1},
        {u"CHAPTER TWENTY-ONE", HeadingKind::Chapter, 21},
        {u"chapter ninety-nine", HeadingKind::Chapter, 99},
        {u"第三卷 北方", HeadingKind::Volume, 3},
        {u"第二部", HeadingKind::Volume, 2},
        {u"第五集", HeadingKind::Volume, 5},
        {u"卷之十二", HeadingKind::Volume, 12},
        {u"序章", HeadingKind::Named, std::nullopt},
        {u"後記", HeadingKind::Named, std::nullopt},
        {u"第99999999999999章", HeadingKind::Chapter, std::nullopt},
        {u"第111111111111111111111111111111章", HeadingKind::Chapter, std::nullopt},
        {u"第九九九九九九九九九九九九九九九九九九九九九九九万万万章", HeadingKind::Chapter, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<HeadingInfo> got = ReadHeading(c.text);
        // ASSERT ends the test at the first refused heading, because the next two lines
        // dereference got.
        ASSERT_TRUE(got.has_value()) << Printable(std::u32string(c.text.begin(), c.text.end()));
        EXPECT_EQ(got->kind, c.kind) << Printable(std::u32string(c.text.begin(), c.text.end()));
        EXPECT_EQ(got->number, c.number) << Printable(std::u32string(c.text.begin(), c.text.end()));
    }
    // A sentence that mentions a chapter, and a chapter word that begins an ordinary word, give no
    // heading at all.
    EXPECT_FALSE(ReadHeading(u"他读完了第一章。").has_value());
    EXPECT_FALSE(ReadHeading(u"第十二节课").has_value());
}

// ReadNumeral reads the number on its own. It takes ASCII and full-width digits with leading
// zeros, Chinese numerals with units (十九 → 19, 三千零八 → 3008), digit-by-digit strings (一二三 → 123),
// capital forms and English words in any case with a space between. Empty text, a trailing stray
// character or a partial word gives nullopt.
TEST(ChapterHeadings, NumeralsOfEveryKind) {
    const std::pair<std::u16string, std::optional<int64_t>> cases[] = {
        {u"0", 0},
        {u"007", 7},
        {u"１２３", 123},
        {u"零", 0},
        {u"十", 10},
        {u"十九", 19},
        {u"九十九", 99},
        {u"一百", 100},
        {u"一百一十", 110},
        {u"三千零八", 3008},
        {u"两万", 20000},
        {u"一二三", 123},
        {u"贰佰", 200},
        {u"twelve", 12},
        {u"Forty Two", 42},
        {u"", std::nullopt},
        {u"十x", std::nullopt},
        {u"tw", std::nullopt},
    };
    // Each failure names the numeral that was read.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadNumeral(text), value) << Printable(std::u32string(text.begin(), text.end()));
}

}  // namespace
