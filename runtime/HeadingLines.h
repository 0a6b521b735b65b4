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
#include <immintrin.h>

class HeadingLineFilter {
public:
    // encoding: GBK or UTF-8. pairs: the first two bytes after the blanks (the second 0 when only one
    // byte is left) that a heading may begin with; null lets every line through. maxSize: the longest
    // line that may be one, its line feed included.
    HeadingLineFilter(TextEncoding encoding, const std::bitset<65536>* pairs, size_t maxSize)
        : utf8_(encoding == TextEncoding::Utf8), pairs_(pairs), maxSize_(maxSize) {
        if (pairs_ == nullptr) return;
        // The pairs, and those a blank begins: a line that begins with neither is told at one look.
        firstPairs_ = *pairs_;
        for (unsigned second = 0; second < 256; ++second)
            for (const unsigned first : {' ', '\t', '\r'}) firstPairs_.set(first | second << 8);
        firstPairs_.set(utf8_ ? 0xE3 | 0x80 << 8 : 0xA1 | 0xA1 << 8);
    }

    // Whether line[0, size) (its line feed included, if it has one) may be a heading.
    bool Passes(const unsigned char* line, size_t size) const {
        if (size > maxSize_ || size == 0) return false;
        if (pairs_ == nullptr) return true;
        // Two bytes before the line feed: the first pair is the line's own.
        if (size >= 3 && !firstPairs_[line[0] | line[1] << 8]) return false;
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
        return HasAvx2() ? NextAvx2(text, from, to, start, end) : NextSse2(text, from, to, start, end);
    }

private:
    static bool HasAvx2() {
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return has;
    }

    // The line feeds of text[block, to) (64 bytes at most) as bits.
    static uint64_t TailFeeds(const unsigned char* text, size_t block, size_t to) {
        uint64_t feeds = 0;
        for (size_t k = 0; block + k < to; ++k) feeds |= uint64_t{text[block + k] == '\n'} << k;
        return feeds;
    }

    bool NextSse2(const unsigned char* text, size_t from, size_t to, size_t* start, size_t* end) const {
        size_t line = from;
        for (size_t block = from; block < to; block += 64) {
            uint64_t feeds = 0;
            if (block + 64 <= to) {
                const __m128i feed = _mm_set1_epi8('\n');
                for (int k = 0; k < 4; ++k) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + block + 16 * k));
                    feeds |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed)))} << (16 * k);
                }
            } else {
                feeds = TailFeeds(text, block, to);
            }
            if (feeds != 0 && Lines(text, block, feeds, &line, start, end)) return true;
        }
        *start = *end = line;
        return false;
    }

    __attribute__((target("avx2"))) bool NextAvx2(const unsigned char* text, size_t from, size_t to, size_t* start,
                                                   size_t* end) const {
        size_t line = from;
        for (size_t block = from; block < to; block += 64) {
            uint64_t feeds = 0;
            if (block + 64 <= to) {
                const __m256i feed = _mm256_set1_epi8('\n');
                const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + block));
                const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + block + 32));
                feeds = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, feed)))} |
                        uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, feed)))} << 32;
            } else {
                feeds = TailFeeds(text, block, to);
            }
            if (feeds != 0 && Lines(text, block, feeds, &line, start, end)) return true;
        }
        *start = *end = line;
        return false;
    }

    // The lines that end at the line feeds of one block (bits from `block`), the first from *line:
    // true at the first that passes. *line is where the next begins.
    bool Lines(const unsigned char* text, size_t block, uint64_t feeds, size_t* line, size_t* start,
               size_t* end) const {
        const size_t maxSize = maxSize_;
        const bool any = pairs_ == nullptr;
        size_t at = *line;
        for (; feeds != 0; feeds &= feeds - 1) {
            const size_t after = block + static_cast<size_t>(__builtin_ctzll(feeds)) + 1;
            const size_t size = after - at;
            // Most lines are told by their length or their first two bytes.
            if (size <= maxSize && (any || size < 3 || firstPairs_[text[at] | text[at + 1] << 8]) &&
                Passes(text + at, size)) {
                *start = at;
                *end = after;
                *line = after;
                return true;
            }
            at = after;
        }
        *line = at;
        return false;
    }

    bool utf8_;
    const std::bitset<65536>* pairs_;
    size_t maxSize_;
    std::bitset<65536> firstPairs_;
};
