#pragma once
// A plain reading of the four encodings for the fuzz oracles, written from the encodings' definitions
// one character at a time and sharing nothing with the runtime's fast paths: where each character
// begins and ends, which code point it is, and how a code point is written.
//
// GBK is read the GB18030 way: a lead byte 0x81-0xFE with a second byte 0x40-0x7E or 0x80-0xFE, or
// lead, 0x30-0x39, 0x81-0xFE, 0x30-0x39; 0x80 (the euro sign of code page 936) alone. UTF-8 sequences
// must be the shortest form of a scalar value. UTF-16 pairs a high surrogate with a low one. Whatever
// is no character is a broken unit of its own: one byte (in UTF-16 one unit, or a last odd byte).

#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RefChar {
    static constexpr int32_t kBroken = -1;  // no character of the encoding
    static constexpr int32_t kOther = -2;   // a GBK character other than ASCII and U+3000

    size_t offset = 0;
    size_t length = 0;
    int32_t code = kBroken;  // the code point, or one of the two above

    bool valid() const { return code != kBroken; }
};

std::vector<RefChar> ReadCharacters(TextEncoding encoding, const std::string& bytes);

// The code point written in UTF-8 or UTF-16 (no byte-order mark); for GBK only ASCII and U+3000.
std::string WriteCodePoint(TextEncoding encoding, char32_t code);

// The byte-order mark that begins a file in the encoding ("" for GBK).
std::string ReferenceMark(TextEncoding encoding);

// The encoding of a target's text and the mark it begins with, as the low bits of its byte of choices
// give them: bits 0-1 the encoding, bit 2 a byte-order mark (none for GBK, which has none).
struct ChosenEncoding {
    TextEncoding encoding = TextEncoding::Gbk;
    std::string mark;
};
ChosenEncoding ChooseEncoding(uint8_t choices);

// True for an ASCII letter written as one character of its own (one byte, or one UTF-16 unit).
bool IsAsciiLetterChar(const RefChar& c);
