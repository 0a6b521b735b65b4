#pragma once
// The character structure of a GBK text, 64 bytes at a time, for the scans that run over texts of
// hundreds of megabytes (ReplaceSubtext, RemoveAllSpaces).
//
// A byte of 0x80 or more starts a double-byte character and takes the byte after it along, whatever
// that byte is. So a byte is a second byte exactly when it follows a first byte, and which bytes
// those are depends on everything before. Walking byte by byte settles it but is slow; here it is
// settled for a whole block with a few word operations. A byte below 0x80 always ends a character,
// so every run of bytes of 0x80 or more begins on a character start (unless the block begins in the
// middle of a character, which the carry from the previous block tells). Inside a run the bytes
// alternate first, second, first, ...; a run of odd length takes the byte after it as its last
// second byte. Adding a run's lowest bit to the run clears the run and sets the bit after it; that
// gives each run with the byte after it as one mask, and the parity of the run's start position then
// picks its second bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gbk_blocks {

using Byte = unsigned char;
constexpr size_t kBlock = 64;
constexpr size_t kPrefetchAhead = 4096;
constexpr uint64_t kEvenBits = 0x5555555555555555ull;
constexpr uint64_t kOddBits = ~kEvenBits;

// Bit i set where block[i] has its high bit set / equals value.
struct ByteMasks {
    uint64_t high = 0;
    uint64_t equalA = 0;
    uint64_t equalB = 0;
};

#if defined(__SSE2__)
inline ByteMasks MaskBlock(const Byte* block, Byte a, Byte b) {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    ByteMasks masks;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const int shift = 16 * part;
        masks.high |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(v))) << shift;
        masks.equalA |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, va)))) << shift;
        masks.equalB |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, vb)))) << shift;
    }
    return masks;
}
#else
inline ByteMasks MaskBlock(const Byte* block, Byte a, Byte b) {
    ByteMasks masks;
    for (size_t i = 0; i < kBlock; ++i) {
        const uint64_t bit = uint64_t{1} << i;
        if (block[i] >= 0x80) masks.high |= bit;
        if (block[i] == a) masks.equalA |= bit;
        if (block[i] == b) masks.equalB |= bit;
    }
    return masks;
}
#endif

// Walks a text block by block, carrying the character structure from one block to the next.
class BlockScanner {
public:
    BlockScanner(const Byte* text, size_t size, Byte a, Byte b) : text_(text), size_(size), a_(a), b_(b) {}

    // Fills the masks of the next block; false at the end of the text. Bits past the text's end
    // are clear (the last block is padded with zero bytes).
    bool Next() {
        if (next_ >= size_) return false;
        offset_ = next_;
        next_ += kBlock;
        const size_t available = size_ - offset_;
        if (available >= kBlock) {
            // The scan carries from block to block, so the processor cannot run far ahead by
            // itself; asking for the bytes a few pages on keeps the memory busy meanwhile. (A
            // prefetch past the text's end is harmless: it never faults.)
            __builtin_prefetch(text_ + offset_ + kPrefetchAhead);
            masks_ = MaskBlock(text_ + offset_, a_, b_);
            valid_ = ~uint64_t{0};
        } else {
            Byte padded[kBlock] = {};
            std::memcpy(padded, text_ + offset_, available);
            masks_ = MaskBlock(padded, a_, b_);
            valid_ = (uint64_t{1} << available) - 1;
            masks_.equalA &= valid_;
            masks_.equalB &= valid_;
        }
        uint64_t carry = startsInside_ ? 1 : 0;
        uint64_t high = masks_.high;
        if (resumeAt_ >= offset_) {
            // Everything before resumeAt_ is settled and may have been overwritten since.
            const size_t settled = resumeAt_ - offset_;
            const uint64_t before = settled >= kBlock ? ~uint64_t{0} : (uint64_t{1} << settled) - 1;
            high &= ~before;
            masks_.equalA &= ~before;
            masks_.equalB &= ~before;
            carry = 0;
        }
        high &= ~carry;
        const uint64_t runStarts = high & ~(high << 1);
        const uint64_t evenRuns = (high + (runStarts & kEvenBits)) ^ high;
        const uint64_t oddRuns = (high + (runStarts & kOddBits)) ^ high;
        seconds_ = ((evenRuns & kOddBits) | (oddRuns & kEvenBits) | carry) & valid_;
        const uint64_t firsts = masks_.high & ~seconds_;
        startsInside_ = (firsts >> 63) != 0;
        const size_t lastBit = (available < kBlock ? available : kBlock) - 1;
        endsInside_ = next_ >= size_ && ((firsts >> lastBit) & 1) != 0;
        return true;
    }

    // Tells the scanner that a character starts at position (after the current block) and that
    // the bytes before it no longer matter: a rewrite in place may already have changed them, so
    // the blocks still to come must not take their structure from those bytes.
    void ResumeAt(size_t position) { resumeAt_ = position; }

    size_t offset() const { return offset_; }
    // Bytes of the text in this block (all 64 except in the last block).
    uint64_t valid() const { return valid_; }
    uint64_t equalA() const { return masks_.equalA; }
    uint64_t equalB() const { return masks_.equalB; }
    // Bytes that are the second byte of a character.
    uint64_t seconds() const { return seconds_; }
    // Bytes that start a character.
    uint64_t starts() const { return ~seconds_ & valid_; }
    // On the last block: the text's last byte is a first byte whose second byte is missing.
    bool EndsInsideCharacter() const { return endsInside_; }

private:
    const Byte* text_;
    size_t size_;
    Byte a_;
    Byte b_;
    size_t offset_ = 0;
    size_t next_ = 0;
    ByteMasks masks_;
    uint64_t valid_ = 0;
    uint64_t seconds_ = 0;
    size_t resumeAt_ = 0;
    bool startsInside_ = false;
    bool endsInside_ = false;
};

}  // namespace gbk_blocks
