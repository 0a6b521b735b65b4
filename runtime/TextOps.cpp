// The conversions between texts and numbers.
#include "runtime/TextOps.h"

#include <algorithm>
#include <cstdio>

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
