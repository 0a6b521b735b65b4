// Cutting texts by position and the conversions between texts and numbers.
#include "runtime/TextOps.h"

#include <algorithm>
#include <cstdio>

int64_t TextLength(std::u16string_view t) { return static_cast<int64_t>(t.size()); }

std::u16string TextLeft(std::u16string_view t, int64_t n) {
    if (n <= 0) return {};
    return std::u16string(t.substr(0, static_cast<size_t>(std::min(n, TextLength(t)))));
}

std::u16string TextRight(std::u16string_view t, int64_t n) {
    if (n <= 0) return {};
    const int64_t count = std::min(n, TextLength(t));
    return std::u16string(t.substr(t.size() - static_cast<size_t>(count)));
}

std::u16string ToText(int64_t n) {
    // Built from the unsigned magnitude so that the most negative value has a text too.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* p = end;
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0) *--p = u'-';
    return std::u16string(p, end);
}

std::u16string MegabytesText(int64_t bytes) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    // Digits, a point and perhaps a sign: ASCII, the same in UTF-16.
    return std::u16string(text, text + std::clamp(length, 0, static_cast<int>(sizeof text) - 1));
}
