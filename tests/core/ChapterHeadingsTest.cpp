// Chapter headings told line by line in each encoding a novel comes in: every line of the table is
// encoded by iconv, never by the code under test, and tried with and without a carriage return.
#include "runtime/ChapterHeadings.h"

#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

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

std::u32string Repeat(const std::u32string& text, size_t times) {
    std::u32string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

struct HeadingCase {
    std::u32string line;
    bool heading;
};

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
    {U"Chapter one", false},
    {U"Chapters 3", false},
    {U"Chapter 3b", false},
    {U"Chapter 12345x", false},
    {U"A Chapter 3", false},
    {U"", false},
    {U"　　", false},
    {U"一章", false},
};

std::string Printable(const std::u32string& text) { return EncodeAs(text, "UTF-8"); }

TEST(ChapterHeadings, TableOfLinesInEveryEncoding) {
    for (const Encoding& e : kEncodings) {
        for (const HeadingCase& c : kHeadingCases) {
            for (const char32_t* ending : {U"", U"\r"}) {
                const std::string bytes = EncodeAs(c.line + ending, e.iconvName);
                EXPECT_EQ(IsChapterHeading(e.encoding, reinterpret_cast<const unsigned char*>(bytes.data()),
                                           bytes.size()),
                          c.heading)
                    << e.iconvName << " \"" << Printable(c.line) << "\"" << (*ending ? " with CR" : "");
            }
        }
    }
}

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
            EXPECT_EQ(EncodeAs(std::u32string(got.begin(), got.end()), "UTF-8"), Printable(text))
                << e.iconvName << " \"" << Printable(line) << "\"";
        }
    }    // GB18030's four-byte characters are outside code page 936: each shows as one U+FFFD.
    const std::string gb18030 = EncodeAs(U"番外 😀春", "GB18030");
    EXPECT_EQ(ChapterHeadingText(TextEncoding::Gbk, reinterpret_cast<const unsigned char*>(gb18030.data()),
                                 gb18030.size()),
              u"番外 \uFFFD春");
}

}  // namespace
