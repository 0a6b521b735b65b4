/*
 * Splits a byte string into characters one at a time, and does the reverse for single code points.
 * ReadCharacters hands each per-encoding reader the bytes from the current offset and how many are
 * left. Each reader returns a RefChar whose length moves the loop on. Every reader returns a
 * length of at least one, so the loop always ends. WriteCodePoint rebuilds UTF-8 or UTF-16 from a
 * code point, and ChooseEncoding turns a fuzzer byte into an encoding and its optional mark.
 */
#include "tests/fuzz/common/ReferenceText.h"

namespace {

bool Between(unsigned v, unsigned low, unsigned high) { return low <= v && v <= high; }

// A lead byte of 0xFF, or any non-ASCII lead at the very end, is one broken byte. A second byte of
// 0x7F or 0xFF matches neither form and also leaves a broken lead. Only A1 A1 is given a code
// point (U+3000).
RefChar ReadGbk(const unsigned char* p, size_t left, size_t offset) {
    if (p[0] < 0x80) return {offset, 1, p[0]};
    if (p[0] == 0x80) return {offset, 1, RefChar::kOther};
    if (p[0] == 0xFF || left < 2) return {offset, 1, RefChar::kBroken};
    if (Between(p[1], 0x40, 0x7E) || Between(p[1], 0x80, 0xFE))
        return {offset, 2, p[0] == 0xA1 && p[1] == 0xA1 ? 0x3000 : RefChar::kOther};
    if (left >= 4 && Between(p[1], 0x30, 0x39) && Between(p[2], 0x81, 0xFE) && Between(p[3], 0x30, 0x39))
        return {offset, 4, RefChar::kOther};
    return {offset, 1, RefChar::kBroken};
}

// Decodes by value and then rejects what is not a scalar value in its shortest form.
RefChar ReadUtf8(const unsigned char* p, size_t left, size_t offset) {
    if (p[0] < 0x80) return {offset, 1, p[0]};
    size_t length;
    uint32_t value;
    if ((p[0] & 0xE0) == 0xC0) {
        length = 2;
        value = p[0] & 0x1Fu;
    } else if ((p[0] & 0xF0) == 0xE0) {
        length = 3;
        value = p[0] & 0x0Fu;
    } else if ((p[0] & 0xF8) == 0xF0) {
        length = 4;
        value = p[0] & 0x07u;
    } else {
        return {offset, 1, RefChar::kBroken};
    }
    // A sequence cut by the end, or by a byte that is no continuation, breaks only its lead byte,
    // so the next byte is read again as a possible lead.
    if (left < length) return {offset, 1, RefChar::kBroken};
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return {offset, 1, RefChar::kBroken};
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    // Indexed by length. For example, C0 80 decodes to 0, which is below 0x80, so the overlong
    // form is broken.
    const uint32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF || Between(value, 0xD800, 0xDFFF))
        return {offset, 1, RefChar::kBroken};
    return {offset, length, static_cast<int32_t>(value)};
}

RefChar ReadUtf16(const unsigned char* p, size_t left, size_t offset, bool bigEndian) {
    // A last odd byte is one broken unit of length 1.
    if (left < 2) return {offset, 1, RefChar::kBroken};
    const auto unit = [&](size_t i) -> uint32_t { return bigEndian ? p[i] << 8 | p[i + 1] : p[i + 1] << 8 | p[i]; };
    const uint32_t first = unit(0);
    // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (Between(first, 0xD800, 0xDBFF) && left >= 4 && Between(unit(2), 0xDC00, 0xDFFF))
        return {offset, 4, static_cast<int32_t>(0x10000 + ((first - 0xD800) << 10) + (unit(2) - 0xDC00))};
    // An unpaired surrogate takes its whole two-byte unit as one broken character.
    if (Between(first, 0xD800, 0xDFFF)) return {offset, 2, RefChar::kBroken};
    return {offset, 2, static_cast<int32_t>(first)};
}

}  // namespace

std::vector<RefChar> ReadCharacters(TextEncoding encoding, const std::string& bytes) {
    std::vector<RefChar> characters;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
        const size_t left = bytes.size() - at;
        RefChar c;
        switch (encoding) {
        case TextEncoding::Gbk:
            c = ReadGbk(p + at, left, at);
            break;
        case TextEncoding::Utf8:
            c = ReadUtf8(p + at, left, at);
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            c = ReadUtf16(p + at, left, at, encoding == TextEncoding::Utf16Be);
            break;
        }
        characters.push_back(c);
        at += c.length;
    }
    return characters;
}

std::string WriteCodePoint(TextEncoding encoding, char32_t code) {
    std::string out;
    switch (encoding) {
    case TextEncoding::Gbk:
        // Any other code point writes nothing for GBK, so the result is empty.
        if (code < 0x80) out += static_cast<char>(code);
        if (code == 0x3000) out += "\xA1\xA1";
        break;
    case TextEncoding::Utf8: {
        if (code < 0x80) {
            out += static_cast<char>(code);
            break;
        }
        // For example, U+4E2D takes 3 bytes: 0xE0|0x4 = E4, then 0x80|0x38 = B8, then 0x80|0x2D =
        // AD.
        const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        const unsigned char leads[5] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i >= 0; --i) {
            const unsigned bits = (code >> (6 * i)) & 0x3F;
            out += static_cast<char>(i == length - 1 ? leads[length] | (code >> (6 * i)) : 0x80 | bits);
        }
        break;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool bigEndian = encoding == TextEncoding::Utf16Be;
        // Writes a unit's high byte first in big-endian and last in little-endian.
        const auto put = [&](uint32_t unit) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            out += bigEndian ? high : low;
            out += bigEndian ? low : high;
        };
        if (code < 0x10000) {
            put(code);
        } else {
            // For example, U+1F600 gives 0xF600, which splits into D800+0x3D and DC00+0x200.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        break;
    }
    }
    return out;
}

std::string ReferenceMark(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16Le:
        return "\xFF\xFE";
    case TextEncoding::Utf16Be:
        return "\xFE\xFF";
    case TextEncoding::Gbk:
        break;
    }
    return "";
}

ChosenEncoding ChooseEncoding(uint8_t choices) {
    // Only bits 0-2 are read here. A mark is dropped for GBK even when bit 2 is set.
    const auto encoding = static_cast<TextEncoding>(choices & 3);
    const bool marked = (choices & 4) != 0 && encoding != TextEncoding::Gbk;
    return {encoding, marked ? ReferenceMark(encoding) : std::string()};
}

// kBroken and kOther are negative, so they become very large unsigned values and never count as
// letters.
bool IsAsciiLetterChar(const RefChar& c) {
    return Between(static_cast<unsigned>(c.code), 'A', 'Z') || Between(static_cast<unsigned>(c.code), 'a', 'z');
}
