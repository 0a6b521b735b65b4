// Searching, replacing and removing spaces in GBK texts, stepping over double-byte characters.
//
// A byte of 0x80 or more starts a double-byte character and takes the byte after it along, whatever
// that byte is (GBK second bytes range over 0x40-0xFE, so they include ASCII letters and "\"). A
// match may therefore only start where a character starts; positions are found by walking from the
// front, never by looking backwards.
#include "app/runtime/TextOps.h"

#include <array>
#include <cstring>

namespace {

using Byte = unsigned char;

bool IsLead(Byte c) { return c >= 0x80; }
bool IsAsciiLetter(Byte c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
Byte Lower(Byte c) { return static_cast<Byte>(c | 0x20); }

const Byte* Bytes(const ByteText& t) { return reinterpret_cast<const Byte*>(t.data()); }

// The find text of ReplaceSubtext, prepared for a scan: which of its bytes are single-byte letters
// (compared without case), and which text bytes may start a match or must be stepped over.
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
        const Byte first = bytes_[0];
        starts_[first] = 1;
        if (folded_[0]) {
            starts_[Lower(first)] = 1;
            starts_[static_cast<Byte>(Lower(first) - 0x20)] = 1;
        }
        stops_ = starts_;
        for (int c = 0x80; c < 0x100; ++c) stops_[static_cast<size_t>(c)] = 1;
    }

    size_t size() const { return size_; }
    // A text byte that may start a match, or a lead byte whose character must be stepped over.
    bool Stops(Byte c) const { return stops_[c] != 0; }
    bool Starts(Byte c) const { return starts_[c] != 0; }

    // Whether the text at p (a character start, size() bytes available) holds the pattern. The
    // pattern's own character structure decides where letters fold: as long as the bytes agree, the
    // text has the same structure there.
    bool MatchesAt(const Byte* p) const {
        for (size_t j = 1; j < size_; ++j) {
            if (folded_[j] ? Lower(p[j]) != Lower(bytes_[j]) : p[j] != bytes_[j]) return false;
        }
        return true;
    }

private:
    const Byte* bytes_;
    size_t size_;
    std::string folded_;
    std::array<Byte, 256> starts_{};
    std::array<Byte, 256> stops_{};
};

// Calls onMatch(position) for every non-overlapping match, left to right.
template <class OnMatch>
void ForEachMatch(const Byte* p, size_t n, const CaselessPattern& pattern, OnMatch onMatch) {
    const size_t m = pattern.size();
    if (m > n) return;
    const size_t last = n - m;  // the last position where a match still fits
    size_t i = 0;
    while (i <= last) {
        while (i <= last && !pattern.Stops(p[i])) ++i;
        if (i > last) break;
        const Byte c = p[i];
        if (pattern.Starts(c) && pattern.MatchesAt(p + i)) {
            onMatch(i);
            i += m;
        } else {
            i += IsLead(c) ? 2 : 1;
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
        // The text never grows, so it is rewritten in place: the write position trails the read.
        char* base = s.data();
        size_t write = 0;
        size_t runStart = 0;
        ForEachMatch(reinterpret_cast<const Byte*>(base), n, pattern, [&](size_t at) {
            if (write != runStart) std::memmove(base + write, base + runStart, at - runStart);
            write += at - runStart;
            std::memcpy(base + write, r.data(), rn);
            write += rn;
            runStart = at + m;
        });
        if (write != runStart) std::memmove(base + write, base + runStart, n - runStart);
        s.resize(write + (n - runStart));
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
    Byte* p = reinterpret_cast<Byte*>(s.data());
    const size_t n = s.size();
    size_t read = 0;
    size_t write = 0;
    while (read < n) {
        const Byte c = p[read];
        if (c == ' ') {
            ++read;
        } else if (!IsLead(c)) {
            p[write++] = c;
            ++read;
        } else if (read + 1 == n) {
            break;  // a lone lead byte at the very end
        } else if (c == 0xA1 && p[read + 1] == 0xA1) {
            read += 2;
        } else {
            p[write] = c;
            p[write + 1] = p[read + 1];
            write += 2;
            read += 2;
        }
    }
    s.resize(write);
    return t;
}
