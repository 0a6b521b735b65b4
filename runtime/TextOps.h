#pragma once
// Text and number operations on UTF-16 texts. None of them fails: bad input gives an empty text or 0.
// Positions and lengths count UTF-16 units.

#include <cstdint>
#include <string>
#include <string_view>

int64_t TextLength(std::u16string_view t);
// First / last min(n, length) units; empty when n <= 0.
std::u16string TextLeft(std::u16string_view t, int64_t n);
std::u16string TextRight(std::u16string_view t, int64_t n);

// 1-based position of the last occurrence of s (case-sensitive), -1 when none. An empty s gives 1 for
// a non-empty t, else -1.
int64_t FindTextReverse(std::u16string_view t, std::u16string_view s);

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
