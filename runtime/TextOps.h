#pragma once
// Text and number operations on GBK byte texts. None of them fails: bad input gives an empty text or 0.
//
// Searching steps over a double-byte character (a byte of 0x80 or more and the byte after it) as a
// whole, so a match only ever starts on a character boundary.

#include "runtime/ByteText.h"

#include <cstdint>

int64_t TextLength(const ByteText& t);
// First / last min(n, length) bytes; empty when n <= 0. Cuts bytes, not characters.
ByteText TextLeft(const ByteText& t, int64_t n);
ByteText TextRight(const ByteText& t, int64_t n);

// 1-based position of the last occurrence of s (case-sensitive, on character boundaries), -1 when
// none. An empty s gives 1 for a non-empty t, else -1.
int64_t FindTextReverse(const ByteText& t, const ByteText& s);

// Decimal reading of a real, full-width digits and signs (GBK row 0xA3) read as their ASCII forms and
// the full-width space as a blank: leading blanks, a sign, digits, a point with digits, an exponent,
// stopping at the first other character. No number gives 0; a number too large for a real gives an
// infinity. Independent of the C locale.
double ToNumber(const ByteText& t);
// Whether ToNumber finds a number in the text (after blanks: a sign, then a digit or a point and a
// digit), so that its 0 for "abc" can be told from a typed 0.
bool BeginsWithNumber(const ByteText& t);
// Whether the text holds nothing but blanks (those ToNumber skips, the full-width space included).
bool IsBlankText(const ByteText& t);
// x truncated toward zero, low 32 bits (two's complement). Infinity or NaN give 0.
int32_t TruncToInt(double x);

ByteText ToText(int64_t n);
// A byte count in megabytes with one decimal: "12.5".
ByteText MegabytesText(int64_t bytes);
