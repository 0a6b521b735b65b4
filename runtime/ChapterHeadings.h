#pragma once
// Chapter headings of novels, told line by line in the file's own encoding (GBK, UTF-8, UTF-16 LE or
// BE): the characters of a line are told one at a time by their bytes, against the characters headings
// are made of as each encoding's form encodes them (once, at first use); the file is never converted.
// Portable.
//
// A heading is a line of at most kHeadingMaxCharacters characters (its line break not counted) that,
// after any blanks (half-width spaces, tabs, full-width spaces U+3000, carriage returns), begins with
//   - 第, a number, and one of 章回节卷集部篇: the number in Arabic digits, full-width digits or Chinese
//     numerals (零〇一二三四五六七八九十百千万两), kinds mixed freely: 第12章, 第１２回, 第一百零二章;
//   - one of 序章, 楔子, 引子, 尾声, 后记, 番外;
//   - "Chapter" in any case, optional spaces, and Arabic or full-width digits not followed by an
//     ASCII letter or digit: "Chapter 12", "CHAPTER 3: Home", "chapter12".
// What follows (the chapter's title) does not matter.

#include "runtime/TextEncoding.h"

#include <cstddef>
#include <string>

// Longest heading, in characters.
inline constexpr size_t kHeadingMaxCharacters = 50;

// Longest line in bytes that can be a heading, its line break excluded: no character of these
// encodings takes more than 4 bytes.
inline constexpr size_t kHeadingMaxBytes = kHeadingMaxCharacters * 4;

// Whether the line is a chapter heading. line holds the line's bytes without its line feed; a carriage
// return before it may be there and is not counted. For UTF-16 line lies at an even offset from the
// text's start.
bool IsChapterHeading(TextEncoding encoding, const unsigned char* line, size_t length);

// The line's text without the spaces, tabs, full-width spaces and line-break characters around it, as
// UTF-16 (for a file name).
std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length);
