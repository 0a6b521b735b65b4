#pragma once
// Heading patterns as users write them, such as 第#章, 【#】* or Vol.# *, made into regular expressions
// (Regex.h) that match a whole line. Portable.
//
// In a heading pattern
//   - # stands for a number, written in any of the numerals novels use, kinds mixed freely: ASCII or
//     full-width digits, Chinese numerals (零〇一二两三四五六七八九十百千万亿), capital numerals
//     (零壹贰叁肆伍陆柒捌玖拾佰仟萬) and the traditional 萬 and 兩;
//   - * stands for any text, possibly none, within the line;
//   - a run of blanks (spaces, tabs, full-width spaces) stands for any run of blanks, possibly none;
//   - every other character stands for itself.
// Blanks are allowed before and after the heading on its line.
//
// The number of the first # is the group named kHeadingNumberGroup; later ones are not captured.
// The expression works on one line or on a text of many (each line is matched on its own).

#include <string>
#include <string_view>

inline constexpr std::u16string_view kHeadingNumberGroup = u"num";

// The regular expression for the heading pattern.
std::u16string HeadingPatternRegex(std::u16string_view pattern);
