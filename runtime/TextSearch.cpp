// Searching, replacing and removing spaces in GBK texts, stepping over double-byte characters.
//
// A byte of 0x80 or more starts a double-byte character and takes the byte after it along, whatever
// that byte is (GBK second bytes range over 0x40-0xFE, so they include ASCII letters and "\"). A
// match may therefore only start where a character starts. Replacing and removing spaces run over
// texts of hundreds of megabytes, so they learn where characters start 64 bytes at a time
// (GbkBlocks.h) instead of walking character by character, find a short find text's matches in a
// whole block with a few vector compares, and pack each block's kept bytes down in one step
// (InPlaceWriter.h).
#include "runtime/TextOps.h"

#include "runtime/GbkBlocks.h"
#include "runtime/InPlaceWriter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using gbk_blocks::Byte;

bool IsLead(Byte c) { return c >= 0x80; }
bool IsAsciiLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
Byte Lower(Byte c) { return static_cast<Byte>(c | 0x20); }
// Equal, or the same letter in another case.
bool Alike(Byte x, Byte y) { return x == y || (IsAsciiLetter(x) && IsAsciiLetter(y) && Lower(x) == Lower(y)); }
size_t LowestBit(uint64_t bits) { return static_cast<size_t>(__builtin_ctzll(bits)); }
size_t HighestBit(uint64_t bits) { return static_cast<size_t>(63 - __builtin_clzll(bits)); }

// Bits, relative to the block at base, of the positions in [from, to) that lie in that block.
uint64_t BitsWithin(size_t from, size_t to, size_t base) {
    const size_t end = base + gbk_blocks::kBlock;
    if (to <= base || from >= end) return 0;
    const size_t low = from > base ? from - base : 0;
    const size_t high = to < end ? to - base : gbk_blocks::kBlock;
    const uint64_t upTo = high == gbk_blocks::kBlock ? ~uint64_t{0} : (uint64_t{1} << high) - 1;
    return upTo & ~((uint64_t{1} << low) - 1);
}

const Byte* Bytes(const ByteText& t) { return reinterpret_cast<const Byte*>(t.data()); }

// The find text of ReplaceSubtext, prepared for a scan: which of its bytes are single-byte letters
// (compared without case), and the two byte values that may start a match.
class CaselessPattern {
public:
    explicit CaselessPattern(const ByteText& f) : bytes_(Bytes(f)), size_(static_cast<size_t>(f.size())) {
        folded_.assign(size_, 0);
        for (size_t j = 0; j < size_; ++j) {
            if (IsLead(bytes_[j])) {
                ++j;  // the second byte compares exactly
            } else if (IsAsciiLetter(bytes_[j])) {
                folded_[j] = 1;
            }
        }
        firstA_ = firstB_ = bytes_[0];
        if (folded_[0]) {
            firstA_ = Lower(bytes_[0]);
            firstB_ = static_cast<Byte>(firstA_ - 0x20);
        }
        // Up to 8 bytes compare as one word: letters forced to lower case by or-ing in 0x20.
        if (size_ <= 8) {
            Byte word[8] = {};
            Byte fold[8] = {};
            Byte length[8] = {};
            for (size_t j = 0; j < size_; ++j) {
                fold[j] = folded_[j] ? 0x20 : 0;
                word[j] = static_cast<Byte>(bytes_[j] | fold[j]);
                length[j] = 0xFF;
            }
            std::memcpy(&word_, word, 8);
            std::memcpy(&fold_, fold, 8);
            std::memcpy(&lengthMask_, length, 8);
        }
#if defined(__SSE2__)
        blockwise_ = size_ <= kMostBlockwise && !CouldOverlapItself();
#endif
    }

    // Whether matches are found a whole block at a time (AgreementsIn): a short find text whose
    // matches can never overlap, so that every match at a character start is one of the
    // non-overlapping matches from the front.
    bool Blockwise() const { return blockwise_; }

    size_t size() const { return size_; }
    Byte firstA() const { return firstA_; }
    Byte firstB() const { return firstB_; }

    // Whether the text at p (a character start whose first byte is firstA or firstB, with available
    // >= size() bytes from p on) holds the pattern. The pattern's own character structure decides
    // where letters fold: as long as the bytes agree, the text has the same structure there.
    bool MatchesAt(const Byte* p, size_t available) const {
        if (size_ <= 8 && available >= 8) {
            uint64_t text;
            std::memcpy(&text, p, 8);
            return ((text | fold_) & lengthMask_) == word_;
        }
        for (size_t j = 1; j < size_; ++j) {
            if (folded_[j] ? Lower(p[j]) != Lower(bytes_[j]) : p[j] != bytes_[j]) return false;
        }
        return true;
    }

#if defined(__SSE2__)
    // Bit i set where the bytes from base + i on agree with the pattern (a match where i is a
    // character start); clear where the pattern would run past the text's end. base < n.
    uint64_t AgreementsIn(const Byte* p, size_t n, size_t base) const {
        const Byte* from = p + base;
        Byte padded[gbk_blocks::kBlock + kMostBlockwise] = {};
        uint64_t whole = ~uint64_t{0};
        if (n - base < gbk_blocks::kBlock + size_ - 1) {
            std::memcpy(padded, from, n - base);
            from = padded;
            const size_t room = n - base >= size_ ? n - base - size_ + 1 : 0;
            whole = (uint64_t{1} << room) - 1;  // room < 64 here
        }
        __m128i agree[4];
        for (__m128i& part : agree) part = _mm_set1_epi8(-1);
        for (size_t j = 0; j < size_; ++j) {
            const char fold = folded_[j] ? 0x20 : 0;
            const __m128i foldBits = _mm_set1_epi8(fold);
            const __m128i want = _mm_set1_epi8(static_cast<char>(bytes_[j] | fold));
            for (size_t part = 0; part < 4; ++part) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * part + j));
                agree[part] = _mm_and_si128(agree[part], _mm_cmpeq_epi8(_mm_or_si128(v, foldBits), want));
            }
        }
        uint64_t bits = 0;
        for (size_t part = 0; part < 4; ++part)
            bits |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(agree[part]))) << (16 * part);
        return bits & whole;
    }
#endif

private:
    static constexpr size_t kMostBlockwise = 16;

    // Whether some shift of the pattern against itself agrees (letters without case), which two
    // overlapping matches would need.
    bool CouldOverlapItself() const {
        for (size_t shift = 1; shift < size_; ++shift) {
            size_t j = 0;
            while (j + shift < size_ && Alike(bytes_[j + shift], bytes_[j])) ++j;
            if (j + shift == size_) return true;
        }
        return false;
    }

    const Byte* bytes_;
    size_t size_;
    std::string folded_;
    Byte firstA_;
    Byte firstB_;
    uint64_t word_ = 0;
    uint64_t fold_ = 0;
    uint64_t lengthMask_ = 0;
    bool blockwise_ = false;
};

#if defined(__SSE2__)
// Sets the bytes of a whole block whose bits are set in where to value, without a branch per byte.
void PutByteAt(Byte* block, uint64_t where, Byte value) {
    const __m128i bitOfByte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i values = _mm_set1_epi8(static_cast<char>(value));
    for (size_t part = 0; part < 4; ++part) {
        const unsigned bits = static_cast<unsigned>(where >> (16 * part));
        // Each byte of the part tests its own bit of the 16.
        const __m128i spread = _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(bits & 0xFF)),
                                                  _mm_set1_epi8(static_cast<char>((bits >> 8) & 0xFF)));
        const __m128i chosen = _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfByte), bitOfByte);
        __m128i* at = reinterpret_cast<__m128i*>(block + 16 * part);
        const __m128i old = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(chosen, old), _mm_and_si128(chosen, values)));
    }
}
#endif

// Calls onMatch(position) for every non-overlapping match, left to right.
template <class OnMatch>
void ForEachMatch(const Byte* p, size_t n, const CaselessPattern& pattern, OnMatch onMatch) {
    const size_t m = pattern.size();
    if (m > n) return;
    const size_t lastStart = n - m;
    size_t resume = 0;  // positions before this lie inside the previous match
    gbk_blocks::BlockScanner scan(p, n, pattern.firstA(), pattern.firstB());
    while (scan.Next()) {
        uint64_t candidates = (scan.equalA() | scan.equalB()) & scan.starts();
        while (candidates != 0) {
            const size_t k = scan.offset() + LowestBit(candidates);
            candidates &= candidates - 1;
            if (k > lastStart) return;
            if (k < resume || !pattern.MatchesAt(p + k, n - k)) continue;
            onMatch(k);
            resume = k + m;
        }
    }
}

}  // namespace

int64_t FindTextReverse(const ByteText& t, const ByteText& s) {
    if (s.empty()) return t.empty() ? -1 : 1;
    const Byte* p = Bytes(t);
    const int64_t n = t.size();
    const int64_t m = s.size();
    int64_t found = -1;
    for (int64_t i = 0; i + m <= n; i += IsLead(p[i]) ? 2 : 1) {
        if (std::memcmp(p + i, s.data(), static_cast<size_t>(m)) == 0) found = i + 1;
    }
    return found;
}

ByteText ReplaceSubtext(ByteText t, const ByteText& f, const ByteText& r) {
    if (t.empty() || f.empty()) return t;
    const CaselessPattern pattern(f);
    const size_t m = pattern.size();
    const size_t rn = static_cast<size_t>(r.size());
    std::string& s = t.str();
    const size_t n = s.size();

    if (rn <= m) {
        // The text never grows, so it is rewritten in place: the first rn bytes of each match are
        // overwritten with r, the rest of the match is dropped, and each block is then packed
        // down by its mask of kept bytes.
        if (m > n) return t;
        Byte* p = reinterpret_cast<Byte*>(s.data());
        const size_t lastStart = n - m;
        InPlaceWriter writer(s.data(), n);
        size_t resume = 0;                 // positions before this lie inside the previous match
        size_t dropFrom = 0, dropTo = 0;   // the dropped part of the last match
        const Byte* with = Bytes(r);
        gbk_blocks::BlockScanner scan(p, n, pattern.firstA(), pattern.firstB());
        while (scan.Next()) {
            const size_t base = scan.offset();
            uint64_t drop = BitsWithin(dropFrom, dropTo, base);
#if defined(__SSE2__)
            if (pattern.Blockwise()) {
                const uint64_t matches = pattern.AgreementsIn(p, n, base) & scan.starts() & ~BitsWithin(base, resume, base);
                if (matches != 0) {
                    if (rn == 1 && n - base >= gbk_blocks::kBlock) {
                        PutByteAt(p + base, matches, with[0]);
                    } else {
                        for (uint64_t each = matches; each != 0; each &= each - 1) {
                            Byte* at = p + base + LowestBit(each);
                            for (size_t j = 0; j < rn; ++j) at[j] = with[j];
                        }
                    }
                    for (size_t d = rn; d < m; ++d) drop |= matches << d;
                    // Only the last match can reach into the next block.
                    const size_t last = base + HighestBit(matches);
                    dropFrom = last + rn;
                    dropTo = resume = last + m;
                    if (resume > base + gbk_blocks::kBlock) scan.ResumeAt(resume);
                }
                writer.KeepBlock(base, ~drop & scan.valid());
                continue;
            }
#endif
            uint64_t candidates = (scan.equalA() | scan.equalB()) & scan.starts();
            while (candidates != 0) {
                const size_t k = base + LowestBit(candidates);
                candidates &= candidates - 1;
                if (k > lastStart) break;
                if (k < resume || !pattern.MatchesAt(p + k, n - k)) continue;
                if (rn != 0) std::memcpy(p + k, with, rn);
                dropFrom = k + rn;
                dropTo = resume = k + m;
                drop |= BitsWithin(dropFrom, dropTo, base);
                // The match may reach into blocks not scanned yet, and r may have changed bytes there.
                if (resume > base + gbk_blocks::kBlock) scan.ResumeAt(resume);
            }
            writer.KeepBlock(base, ~drop & scan.valid());
        }
        s.resize(writer.written());
        return t;
    }

    std::string out;
    out.reserve(n + n / 8);
    size_t runStart = 0;
    ForEachMatch(reinterpret_cast<const Byte*>(s.data()), n, pattern, [&](size_t at) {
        out.append(s, runStart, at - runStart);
        out.append(r.data(), rn);
        runStart = at + m;
    });
    if (runStart == 0) return t;
    out.append(s, runStart, n - runStart);
    return ByteText(std::move(out));
}

ByteText RemoveAllSpaces(ByteText t) {
    std::string& s = t.str();
    const Byte* p = reinterpret_cast<const Byte*>(s.data());
    const size_t n = s.size();
    InPlaceWriter writer(s.data(), n);
    bool dropFirst = false;  // a full-width space began on the last byte of the previous block
    gbk_blocks::BlockScanner scan(p, n, ' ', 0xA1);
    while (scan.Next()) {
        const size_t base = scan.offset();
        uint64_t nextIsA1 = scan.equalB() >> 1;
        if (base + gbk_blocks::kBlock < n && p[base + gbk_blocks::kBlock] == 0xA1) nextIsA1 |= uint64_t{1} << 63;
        const uint64_t fullWidth = scan.equalB() & scan.starts() & nextIsA1;
        uint64_t drop = (scan.equalA() & scan.starts()) | fullWidth | (fullWidth << 1) | (dropFirst ? 1 : 0);
        dropFirst = (fullWidth >> 63) != 0;
        // A lone first byte at the very end goes too.
        if (scan.EndsInsideCharacter()) drop |= uint64_t{1} << (n - 1 - base);
        writer.KeepBlock(base, ~drop & scan.valid());
    }
    s.resize(writer.written());
    return t;
}
