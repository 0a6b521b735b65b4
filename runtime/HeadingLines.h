#pragma once
// The lines of a GBK or UTF-8 text that may be chapter headings, found without looking at the others:
// line feeds 64 bytes at a time, and of each line only its first bytes after the blanks, against the
// pairs of bytes a heading may begin with (HeadingRules::FirstPairs). Every line the rules take passes;
// most others do not, and the rules are asked about the few that do. Portable.

#include "runtime/TextEncoding.h"

#include <bitset>
#include <cstddef>
#include <cstdint>

// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>

class HeadingLineFilter {
public:
    // encoding: GBK or UTF-8. pairs: the first two bytes after the blanks (the second 0 when only one
    // byte is left) that a heading may begin with; null lets every line through. maxSize: the longest
    // line that may be one, its line feed included.
    HeadingLineFilter(TextEncoding encoding, const std::bitset<65536>* pairs, size_t maxSize)
        : utf8_(encoding == TextEncoding::Utf8), pairs_(pairs), maxSize_(maxSize) {}

    // Whether line[0, size) (its line feed included, if it has one) may be a heading.
    bool Passes(const unsigned char* line, size_t size) const {
        if (size > maxSize_ || size == 0) return false;
        if (pairs_ == nullptr) return true;
        // Without its line feed.
        const size_t length = size - (line[size - 1] == '\n');
        size_t i = 0;
        // The blanks: space, tab, CR, and the full-width space (A1 A1 in GBK, E3 80 80 in UTF-8).
        while (i < length) {
            const unsigned char b = line[i];
            if (b == ' ' || b == '\t' || b == '\r') {
                ++i;
            } else if (!utf8_ && b == 0xA1 && i + 1 < length && line[i + 1] == 0xA1) {
                i += 2;
            } else if (utf8_ && b == 0xE3 && i + 2 < length && line[i + 1] == 0x80 && line[i + 2] == 0x80) {
                i += 3;
            } else {
                break;
            }
        }
        if (i >= length) return false;
        return (*pairs_)[line[i] | (i + 1 < length ? line[i + 1] << 8 : 0)];
    }

    // The first line of text[from, to) (from the start of a line) that ends with a line feed before
    // `to` and passes: true, with *start and *end (past its line feed). Otherwise false, and *start and
    // *end are the end of the last line in it that has its line feed (from when none has).
    bool Next(const unsigned char* text, size_t from, size_t to, size_t* start, size_t* end) const {
        size_t line = from;
        for (size_t block = from; block < to; block += 64) {
            uint64_t feeds = 0;
            if (block + 64 <= to) {
                for (int k = 0; k < 4; ++k) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + 16 * k));
                    feeds |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))}
                             << (16 * k);
                }
            } else {
                for (size_t k = 0; block + k < to; ++k) feeds |= uint64_t{text[block + k] == '\n'} << k;
            }
            for (; feeds != 0; feeds &= feeds - 1) {
                const size_t after = block + static_cast<size_t>(__builtin_ctzll(feeds)) + 1;
                if (Passes(text + line, after - line)) {
                    *start = line;
                    *end = after;
                    return true;
                }
                line = after;
            }
        }
        *start = *end = line;
        return false;
    }

private:
    bool utf8_;
    const std::bitset<65536>* pairs_;
    size_t maxSize_;
};
