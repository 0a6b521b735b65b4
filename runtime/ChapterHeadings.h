#pragma once
// Chapter headings of novels, told line by line in the file's own encoding (GBK, UTF-8, UTF-16 LE or
// BE): the characters of a line are told one at a time by their bytes, against the characters headings
// are made of as each encoding's form encodes them (once, at first use); the file is never converted.
// Portable.
//
// A heading is a line of at most kHeadingMaxCharacters characters (its line break not counted) that,
// after any blanks (half-width spaces, tabs, full-width spaces U+3000, carriage returns) and at most one
// opening bracket (【 〖 [ ［), begins with
//   - 第, a number, and one of 章回节節卷集部篇: the number in Arabic digits, full-width digits, Chinese
//     numerals (零〇一二两三四五六七八九十百千万萬兩) or capital numerals (壹贰貳叁參肆伍陆陸柒捌玖拾佰仟),
//     kinds mixed freely: 第12章, 第１２回, 第一百零二章, 第壹佰零贰章, 第十二節; unless the chapter word
//     and the character after it make a word of their own (第十二节课, 第一回合, 第三部队) or begin a
//     sentence (第一章的);
//   - 卷之 and a number: 卷之一;
//   - one of 序章, 楔子, 引子, 尾声, 尾聲, 后记, 後記, 番外;
//   - "Chapter" in any case, optional spaces or a dot, and Arabic or full-width digits or an English
//     number word (one to ninety-nine, "hundred"), not followed by an ASCII letter or digit:
//     "Chapter 12", "CHAPTER 3: Home", "chapter12", "Chapter.001", "CHAPTER ONE", "Chapter Twenty-One".
// 第X卷, 第X部, 第X集 and 卷之X are volumes, the level above chapters.
// What follows (the chapter's title) does not matter.

#include "runtime/TextEncoding.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Longest heading, in characters.
inline constexpr size_t kHeadingMaxCharacters = 50;

// Longest line in bytes that can be a heading, its line break excluded: no character of these
// encodings takes more than 4 bytes.
inline constexpr size_t kHeadingMaxBytes = kHeadingMaxCharacters * 4;

// Whether the line is a chapter heading. line holds the line's bytes without its line feed; a carriage
// return before it may be there and is not counted. For UTF-16 line lies at an even offset from the
// text's start.
bool IsChapterHeading(TextEncoding encoding, const unsigned char* line, size_t length);

// The first two bytes a heading line may begin with in the encoding once the blanks before it are left
// out, as bit b0 + 256 * b1 (b1 0 when one byte is left): the first two bytes of a character a heading
// begins with (any second byte after a character of one byte). A line that goes on otherwise is no
// heading.
const std::bitset<65536>& HeadingFirstPairs(TextEncoding encoding);

// The line's text without the spaces, tabs, full-width spaces and line-break characters around it, as
// UTF-16 (for a file name).
std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length);

// What a heading is and the number it carries.
enum class HeadingKind {
    Chapter,  // 第X章, 第X回, 第X节, 第X篇, Chapter X
    Volume,   // 第X卷, 第X部, 第X集, 卷之X
    Named,    // 序章, 楔子, 后记 and the like: no number
};
struct HeadingInfo {
    HeadingKind kind = HeadingKind::Chapter;
    std::optional<int64_t> number;  // 第一百零二章: 102
};

// The heading's kind and number when text (a line's characters, blanks around them allowed) is a
// heading by the built-in rule; none when it is not one.
std::optional<HeadingInfo> ReadHeading(std::u16string_view text);

// The value of a number written in any of the numeral kinds above (digits of both widths, Chinese and
// capital numerals, kinds mixed: 一百零二, 壹佰零贰, 一〇二, １２, 两千) or in English words (twenty-one);
// none when text is empty, holds anything else, or the value passes 10^12.
std::optional<int64_t> ReadNumeral(std::u16string_view text);
