// Cutting texts by byte position and the conversions between texts and numbers.
#include "runtime/TextOps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int64_t TextLength(const ByteText& t) { return t.size(); }

ByteText TextLeft(const ByteText& t, int64_t n) {
    if (n <= 0) return {};
    return ByteText(t.data(), std::min(n, t.size()));
}

ByteText TextRight(const ByteText& t, int64_t n) {
    if (n <= 0) return {};
    const int64_t count = std::min(n, t.size());
    return ByteText(t.data() + (t.size() - count), count);
}

ByteText ToText(int64_t n) {
    // Built from the unsigned magnitude so that the most negative value has a text too.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0) *--p = '-';
    return ByteText(p, end - p);
}

ByteText MegabytesText(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return ByteText(text);
}
