// Searching, replacing and removing spaces in GBK texts, stepping over double-byte characters.
//
// A byte of 0x80 or more starts a double-byte character and takes the byte after it along, whatever
// that byte is (GBK second bytes range over 0x40-0xFE, so they include ASCII letters and "\"). A
// match may therefore only start where a character starts. Replacing and removing spaces run over
// texts of hundreds of megabytes, so they learn where characters start 64 bytes at a time
// (GbkBlocks.h) instead of walking character by character.
#include "app/runtime/TextOps.h"

#include "app/runtime/GbkBlocks.h"
#include "app/runtime/InPlaceWriter.h"

#include <cstring>

namespace {

using gbk_blocks::Byte;

bool IsLead(Byte c) { return c >= 0x80; }
bool IsAsciiLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
Byte Lower(Byte c) { return static_cast<Byte>(c | 0x20); }
size_t LowestBit(uint64_t bits) { return static_cast<size_t>(__builtin_ctzll(bits)); }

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
    }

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

private:
    const Byte* bytes_;
    size_t size_;
    std::string folded_;
    Byte firstA_;
    Byte firstB_;
    uint64_t word_ = 0;
    uint64_t fold_ = 0;
    uint64_t lengthMask_ = 0;
};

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
        // The text never grows, so it is rewritten in place.
        InPlaceWriter writer(s.data(), n);
        char padded[16] = {};
        if (rn <= sizeof padded) std::memcpy(padded, r.data(), rn);
        size_t runStart = 0;
        ForEachMatch(reinterpret_cast<const Byte*>(s.data()), n, pattern, [&](size_t at) {
            writer.Keep(runStart, at - runStart);
            runStart = at + m;
            if (rn <= sizeof padded) {
                writer.PutPadded(padded, rn, runStart);
            } else {
                writer.Put(r.data(), rn);
            }
        });
        writer.Keep(runStart, n - runStart);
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
    size_t runStart = 0;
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
        while (drop != 0) {
            const size_t at = base + LowestBit(drop);
            drop &= drop - 1;
            writer.Keep(runStart, at - runStart);
            runStart = at + 1;
        }
    }
    writer.Keep(runStart, n - runStart);
    s.resize(writer.written());
    return t;
}
