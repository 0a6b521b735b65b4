#include "runtime/StreamReplacer.h"

#include <algorithm>
#include <cstring>

// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

constexpr size_t kBlockBits = 64;
constexpr uint64_t kEvenBits = 0x5555555555555555ull;
constexpr uint64_t kOddBits = ~kEvenBits;

uint64_t LowBits(size_t count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

// Bit i set where the 16-byte part at p holds a byte that part's test accepts, for four parts.
template <class Test>
uint64_t MaskOf(const unsigned char* p, Test test) {
    uint64_t bits = 0;
    for (size_t part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(test(v)))) << (16 * part);
    }
    return bits;
}

bool IsHighSurrogateUnit(const unsigned char* p, bool bigEndian) {
    const unsigned char high = bigEndian ? p[0] : p[1];
    return high >= 0xD8 && high <= 0xDB;
}
bool IsLowSurrogateUnit(const unsigned char* p, bool bigEndian) {
    const unsigned char high = bigEndian ? p[0] : p[1];
    return high >= 0xDC && high <= 0xDF;
}

// 0x20 at each byte of the find text that is a single-byte ASCII letter of its encoding.
std::string LetterFolds(TextEncoding encoding, const std::string& find) {
    const auto* p = reinterpret_cast<const unsigned char*>(find.data());
    const size_t m = find.size();
    std::string fold(m, '\0');
    switch (encoding) {
    case TextEncoding::Gbk:
        // Walked character by character: a letter may also be the second byte of a character.
        for (size_t i = 0; i < m;) {
            const int length = CharacterLength(encoding, p + i, m - i);
            if (length == 1 && IsAsciiLetter(p[i])) fold[i] = 0x20;
            i += static_cast<size_t>(length);
        }
        break;
    case TextEncoding::Utf8:
        for (size_t i = 0; i < m; ++i)
            if (IsAsciiLetter(p[i])) fold[i] = 0x20;
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool bigEndian = encoding == TextEncoding::Utf16Be;
        for (size_t i = 0; i + 1 < m; i += 2) {
            const size_t letter = bigEndian ? i + 1 : i;
            const size_t zero = bigEndian ? i : i + 1;
            if (p[zero] == 0 && IsAsciiLetter(p[letter])) fold[letter] = 0x20;
        }
        break;
    }
    }
    return fold;
}

}  // namespace

StreamReplacer::StreamReplacer(TextEncoding encoding, const std::string& find, const std::string& with,
                               ChunkBuffer& out)
    : encoding_(encoding),
      fold_(LetterFolds(encoding, find)),
      with_(with + std::string(ChunkBuffer::kPadding, '\0')),
      withSize_(with.size()),
      out_(out),
      // What is carried from one block to the next is less than the find text and a character.
      buffer_(new unsigned char[kBlock + find.size() + 8 + kOverread]) {
    want_ = find;
    for (size_t i = 0; i < want_.size(); ++i) want_[i] = static_cast<char>(want_[i] | fold_[i]);
    if (want_.size() <= kMostComparedWhole) return;
    border_.assign(want_.size() + 1, 0);
    for (size_t j = 2, k = 0; j <= want_.size(); ++j) {
        while (k > 0 && want_[k] != want_[j - 1]) k = border_[k];
        if (want_[k] == want_[j - 1]) ++k;
        border_[j] = static_cast<uint32_t>(k);
    }
    startBits_.assign((kBlock + find.size() + 8) / kBlockBits + 2, 0);
}

void StreamReplacer::Commit(size_t size) {
    filled_ += size;
    Process(false);
}

void StreamReplacer::Finish() { Process(true); }

uint64_t StreamReplacer::AgreementsIn(size_t base, size_t compared) const {
    const unsigned char* p = buffer_.get() + base;
    uint64_t agree = ~uint64_t{0};
    for (size_t j = 0; j < compared; ++j) {
        const __m128i fold = _mm_set1_epi8(fold_[j]);
        const __m128i want = _mm_set1_epi8(want_[j]);
        agree &= MaskOf(p + j, [&](__m128i v) { return _mm_cmpeq_epi8(_mm_or_si128(v, fold), want); });
    }
    return agree;
}

uint64_t StreamReplacer::FoldsIn(size_t base, uint64_t starts) const {
    const unsigned char* block = buffer_.get() + base;
    const uint64_t letters = MaskOf(block, [](__m128i v) {
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        return _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(lower, _mm_set1_epi8('z' + 1)));
    });
    switch (encoding_) {
    case TextEncoding::Gbk:
    case TextEncoding::Utf8:
        return letters & starts;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    // A letter is the low byte of a unit whose high byte is 0: the byte after it, or before it.
    const auto zero = [](__m128i v) { return _mm_cmpeq_epi8(v, _mm_setzero_si128()); };
    if (encoding_ == TextEncoding::Utf16Le) return letters & kEvenBits & MaskOf(block + 1, zero);
    return letters & kOddBits & (MaskOf(block, zero) << 1);
}

uint64_t StreamReplacer::StartsIn(size_t base, size_t length) {
    switch (encoding_) {
    case TextEncoding::Utf8:
        // The find text never begins with a continuation byte, and any other byte begins a
        // character (a broken sequence counts as its first byte alone).
        return ~uint64_t{0};
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        // Blocks begin at even offsets of the text. (The second half of a surrogate pair is never
        // where a valid find text begins.)
        return kEvenBits;
    case TextEncoding::Gbk:
        break;
    }
    const unsigned char* p = buffer_.get();
    const unsigned char* block = p + base;
    // Bytes 0x81-0xFE (the signed bytes -127 to -2), and bytes that cannot be second bytes, one on.
    const uint64_t leadRange = MaskOf(block, [](__m128i v) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-128)), _mm_cmplt_epi8(v, _mm_set1_epi8(-1)));
    });
    const uint64_t noSecondNext = MaskOf(block + 1, [](__m128i v) {
        const __m128i ascii = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
        const __m128i second = _mm_and_si128(ascii, _mm_cmpgt_epi8(v, _mm_set1_epi8(0x3F)));
        const __m128i noSecond = _mm_andnot_si128(second, ascii);
        return _mm_or_si128(noSecond,
                            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)), _mm_cmpeq_epi8(v, _mm_set1_epi8(-1))));
    });
    // Every run of bytes 0x81-0xFE begins on a character start, as the byte before it ends a
    // character, and is made of two-byte characters; a run of odd length takes the byte after it
    // along. Adding a run's lowest bit to the run clears the run and sets the bit after it, so each
    // run with the byte after it is one mask, and the parity of the run's start picks its second bytes.
    const uint64_t inside = LowBits(carry_);  // the end of a character begun in the block before
    const uint64_t high = leadRange & ~inside;
    const uint64_t runStarts = high & ~(high << 1);
    const uint64_t evenRuns = (high + (runStarts & kEvenBits)) ^ high;
    const uint64_t oddRuns = (high + (runStarts & kOddBits)) ^ high;
    const uint64_t seconds = (evenRuns & kOddBits) | (oddRuns & kEvenBits) | inside;
    const uint64_t firsts = high & ~seconds;
    if ((firsts & noSecondNext) == 0) {
        carry_ = static_cast<size_t>(firsts >> 63);
        return ~seconds;
    }
    // A lead byte without a second byte after it (a four-byte character, or a lone lead byte): this
    // block is walked character by character.
    uint64_t starts = 0;
    size_t at = base + carry_;
    const size_t end = base + kBlockBits;
    while (at < end && at < length) {
        starts |= uint64_t{1} << (at - base);
        at += static_cast<size_t>(CharacterLength(encoding_, p + at, length - at));
    }
    carry_ = at > end ? at - end : 0;
    return starts;
}

size_t StreamReplacer::CharacterStartBefore(size_t q) const {
    const unsigned char* p = buffer_.get();
    if (encoding_ == TextEncoding::Utf8) {
        // A byte that is not a continuation byte always starts a character.
        size_t at = q;
        while (at > 0 && at + 3 > q && (p[at] & 0xC0) == 0x80) --at;
        return (p[at] & 0xC0) == 0x80 ? q : at;
    }
    const bool bigEndian = encoding_ == TextEncoding::Utf16Be;
    size_t at = q & ~size_t{1};
    if (at >= 2 && IsLowSurrogateUnit(p + at, bigEndian) && IsHighSurrogateUnit(p + at - 2, bigEndian)) at -= 2;
    return at;
}

void StreamReplacer::Replace(size_t k, size_t* emitted, size_t* resume) {
    const unsigned char* p = buffer_.get();
    out_.AppendPadded(p + *emitted, k - *emitted);
    out_.AppendPadded(reinterpret_cast<const unsigned char*>(with_.data()), withSize_);
    ++replacements_;
    *emitted = *resume = k + want_.size();
}

// The automaton reads the text with each letter that is a character of its own in lower case, as
// want_ holds them: there the text agrees with the find text from a character start exactly where it
// matches, since a letter's case never changes where characters start. Where the automaton is at its
// start it skips to the next byte that agrees with the find text's first, as nothing before it can
// begin a match.
void StreamReplacer::ScanLong(size_t scanEnd, size_t length, size_t* emitted, size_t* resume, size_t* lastStart) {
    const unsigned char* p = buffer_.get();
    const size_t m = want_.size();
    if (scanEnd == 0) return;
    // Every match that begins before scanEnd has ended by here.
    const size_t feedEnd = std::min(length, scanEnd + m - 1);
    size_t state = 0;
    for (size_t base = 0; base < feedEnd; base += kBlockBits) {
        const uint64_t starts = StartsIn(base, length);
        startBits_[base / kBlockBits] = starts;
        if (base < scanEnd) {
            const uint64_t before = starts & LowBits(scanEnd - base);
            if (before) *lastStart = base + static_cast<size_t>(63 - __builtin_clzll(before));
        }
        const uint64_t folds = FoldsIn(base, starts);
        const uint64_t firsts = AgreementsIn(base, 1);
        const size_t blockEnd = std::min(base + kBlockBits, feedEnd);
        for (size_t i = base; i < blockEnd;) {
            if (state == 0) {
                const uint64_t ahead = firsts & ~LowBits(i - base);
                if (ahead == 0) break;
                i = base + static_cast<size_t>(__builtin_ctzll(ahead));
                if (i >= blockEnd) break;
            }
            const char c = static_cast<char>(p[i] | (((folds >> (i - base)) & 1) << 5));
            while (state > 0 && want_[state] != c) state = border_[state];
            if (want_[state] == c) ++state;
            ++i;
            if (state < m) continue;
            state = border_[m];
            const size_t k = i - m;
            if (k < scanEnd && k >= *resume && ((startBits_[k / kBlockBits] >> (k % kBlockBits)) & 1) != 0)
                Replace(k, emitted, resume);
        }
    }
}

void StreamReplacer::Process(bool atEnd) {
    unsigned char* p = buffer_.get();
    const size_t length = filled_;
    const size_t m = want_.size();
    std::memset(p + length, 0, kOverread);
    // Before the end, a candidate is examined only once the find text and the longest character
    // after its start are all here, so that its character structure is known for certain.
    size_t scanEnd = 0;
    if (atEnd) {
        scanEnd = length >= m ? length - m + 1 : 0;
    } else if (length >= m + 3) {
        scanEnd = length - m - 2;
    }
    size_t emitted = 0;    // bytes before this have been handed on (or replaced)
    size_t resume = 0;     // bytes before this are inside the last match
    size_t lastStart = 0;  // a character start before scanEnd, the last one known
    carry_ = 0;
    if (m > kMostComparedWhole) {
        ScanLong(scanEnd, length, &emitted, &resume, &lastStart);
    } else {
        // Where matches come every few bytes, the kept run before each and the replacement are
        // written straight into the output with fixed-size copies (the block and with_ are padded
        // for them); a longer replacement, or a run that the output has no room for, goes through
        // Append.
        const bool shortWith = withSize_ <= ChunkBuffer::kPadding;
        constexpr size_t kRoom = kRunCopy + ChunkBuffer::kPadding;
        unsigned char* to = out_.Reserve(kRoom);
        const unsigned char* limit = out_.Limit();
        const unsigned char* with = reinterpret_cast<const unsigned char*>(with_.data());
        for (size_t base = 0; base < scanEnd; base += kBlockBits) {
            const uint64_t starts = StartsIn(base, length);
            const uint64_t before = LowBits(scanEnd - base);
            if (starts & before) lastStart = base + static_cast<size_t>(63 - __builtin_clzll(starts & before));
            uint64_t found = AgreementsIn(base, m) & starts & before;
            if (resume > base) found &= ~LowBits(resume - base);
            while (found != 0) {
                const size_t k = base + static_cast<size_t>(__builtin_ctzll(found));
                const size_t run = k - emitted;
                if (shortWith && static_cast<size_t>(limit - to) >= run + kRoom) {
                    // The run's end lies before scanEnd, so the last copy reads no further than
                    // kRunCopy bytes past the text read, into the padding.
                    const unsigned char* from = p + emitted;
                    unsigned char* const runEnd = to + run;
                    do {
                        std::memcpy(to, from, kRunCopy);
                        to += kRunCopy;
                        from += kRunCopy;
                    } while (to < runEnd);
                    to = runEnd;
                    std::memcpy(to, with, ChunkBuffer::kPadding);
                    to += withSize_;
                } else {
                    out_.Written(to);
                    out_.Append(p + emitted, run);
                    out_.Append(with, withSize_);
                    to = out_.Reserve(kRoom);
                    limit = out_.Limit();
                }
                ++replacements_;
                emitted = resume = k + m;
                // A find text that can overlap itself ("aa") may agree again inside this match.
                found &= ~LowBits(resume - base);
            }
        }
        out_.Written(to);
    }
    if (atEnd) {
        out_.Append(p + emitted, length - emitted);
        filled_ = 0;
        return;
    }
    // Every character start before the carry point has been examined; the rest waits for the next
    // block, beginning on a character start.
    const size_t start = encoding_ == TextEncoding::Gbk ? lastStart : CharacterStartBefore(scanEnd);
    const size_t carry = std::max(resume, start);
    out_.Append(p + emitted, carry - emitted);
    std::memmove(p, p + carry, length - carry);
    filled_ = length - carry;
}
