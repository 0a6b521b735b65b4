#pragma once
// Numbers read from UTF-16 texts and written as them. None of them fails: bad input gives an empty text
// or 0.

#include <cstdint>
#include <string>
#include <string_view>

// Decimal reading of a real, full-width digits, signs, point and exponent letters (U+FF01-U+FF5E)
// read as their ASCII forms and the ideographic space (U+3000) as a blank: leading blanks, a sign,
// digits, a point with digits, an exponent, stopping at the first other character. No number gives 0;
// a number too large for a real gives an infinity. Independent of the C locale.
double ToNumber(std::u16string_view t);
// Whether ToNumber finds a number in the text (after blanks: a sign, then a digit or a point and a
// digit), so that its 0 for "abc" can be told from a typed 0.
bool BeginsWithNumber(std::u16string_view t);
// Whether the text holds nothing but blanks (those ToNumber skips, the ideographic space included).
bool IsBlankText(std::u16string_view t);
// x truncated toward zero, low 32 bits (two's complement). Infinity or NaN give 0.
int32_t TruncToInt(double x);

std::u16string ToText(int64_t n);
// A byte count in megabytes with one decimal: "12.5".
std::u16string MegabytesText(int64_t bytes);
