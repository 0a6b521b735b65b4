#include "runtime/StreamReplacer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// In GBK, a byte that can be neither the first byte of a character longer than one byte nor the
// second or third byte of a four-byte character: whatever comes before it, a character ends with it.
// (0x40-0x7E and 0x80 may be second bytes, but those end their character too.)
bool EndsCharacter(unsigned char c) { return c < 0x30 || (c > 0x39 && c < 0x81) || c == 0xFF; }

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsSecondByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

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
      with_(with),
      out_(out),
      // What is carried from one block to the next is less than the find text and a character.
      buffer_(new unsigned char[kBlock + find.size() + 8 + kOverread]) {
    want_ = find;
    for (size_t i = 0; i < want_.size(); ++i) want_[i] = static_cast<char>(want_[i] | fold_[i]);
    unsigned char word[8] = {}, fold[8] = {}, length[8] = {};
    for (size_t i = 0; i < want_.size() && i < 8; ++i) {
        word[i] = static_cast<unsigned char>(want_[i]);
        fold[i] = static_cast<unsigned char>(fold_[i]);
        length[i] = 0xFF;
    }
    std::memcpy(&wantWord_, word, 8);
    std::memcpy(&foldWord_, fold, 8);
    std::memcpy(&lengthMask_, length, 8);
}

void StreamReplacer::Commit(size_t size) {
    filled_ += size;
    Process(false);
}

void StreamReplacer::Finish() { Process(true); }

bool StreamReplacer::AgreesAt(const unsigned char* p) const {
    uint64_t text;
    std::memcpy(&text, p, 8);
    if (((text | foldWord_) & lengthMask_) != wantWord_) return false;
    for (size_t j = 8; j < want_.size(); ++j) {
        if (static_cast<char>(p[j] | fold_[j]) != want_[j]) return false;
    }
    return true;
}

size_t StreamReplacer::NextAgreement(size_t from, size_t end) const {
    const unsigned char* p = buffer_.get();
#if defined(__SSE2__)
    // The first two bytes (or the first alone) are compared 16 positions at a time.
    const size_t second = want_.size() > 1 ? 1 : 0;
    const __m128i fold0 = _mm_set1_epi8(fold_[0]);
    const __m128i want0 = _mm_set1_epi8(want_[0]);
    const __m128i fold1 = _mm_set1_epi8(fold_[second]);
    const __m128i want1 = _mm_set1_epi8(want_[second]);
    for (size_t k = from; k < end; k += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + second));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpeq_epi8(_mm_or_si128(v0, fold0), want0), _mm_cmpeq_epi8(_mm_or_si128(v1, fold1), want1))));
        if (end - k < 16) mask &= (1u << (end - k)) - 1;
        for (; mask != 0; mask &= mask - 1) {
            const size_t at = k + static_cast<size_t>(__builtin_ctz(mask));
            if (AgreesAt(p + at)) return at;
        }
    }
    return end;
#else
    for (size_t k = from; k < end; ++k) {
        if (AgreesAt(p + k)) return k;
    }
    return end;
#endif
}

bool StreamReplacer::StartsCharacter(size_t k, size_t length) {
    const unsigned char* p = buffer_.get();
    switch (encoding_) {
    case TextEncoding::Utf8:
        // The find text never begins with a continuation byte, and any other byte begins a
        // character (a broken sequence counts as its first byte alone).
        return true;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        // The block begins at an even offset of the text; a low surrogate right after a high one
        // is the second half of a character.
        const bool bigEndian = encoding_ == TextEncoding::Utf16Be;
        if (k % 2 != 0) return false;
        return k < 2 || !IsLowSurrogateUnit(p + k, bigEndian) || !IsHighSurrogateUnit(p + k - 2, bigEndian);
    }
    case TextEncoding::Gbk: break;
    }
    if (k < cursor_) return false;  // inside the character that ends at cursor_
    // In GBK only the bytes just before k can tell. Mostly they are a run of bytes 0x81-0xFE after a
    // character's end: such a run is made of two-byte characters, so its length decides.
    size_t at = k;
    while (at > cursor_ && IsLeadByte(p[at - 1])) --at;
    if (at == cursor_ || EndsCharacter(p[at - 1])) {
        if ((k - at) % 2 == 0) {
            cursor_ = k;
            return true;
        }
        if (IsSecondByte(p[k])) {  // the run's last byte and p[k] are one character
            cursor_ = k + 1;
            return false;
        }
    }
    // Otherwise back to the nearest byte that ends a character (or to what is known), then forward
    // character by character.
    at = k;
    while (at > cursor_ && !EndsCharacter(p[at - 1])) --at;
    while (at < k) at += static_cast<size_t>(CharacterLength(encoding_, p + at, length - at));
    cursor_ = at;
    return at == k;
}

size_t StreamReplacer::CharacterStartBefore(size_t q, size_t length) {
    const unsigned char* p = buffer_.get();
    switch (encoding_) {
    case TextEncoding::Utf8: {
        // A byte that is not a continuation byte always starts a character.
        size_t at = q;
        while (at > 0 && at + 3 > q && (p[at] & 0xC0) == 0x80) --at;
        return (p[at] & 0xC0) == 0x80 ? q : at;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        const bool bigEndian = encoding_ == TextEncoding::Utf16Be;
        size_t at = q & ~size_t{1};
        if (at >= 2 && IsLowSurrogateUnit(p + at, bigEndian) && IsHighSurrogateUnit(p + at - 2, bigEndian)) at -= 2;
        return at;
    }
    case TextEncoding::Gbk: break;
    }
    // Past q the walk has crossed only the inside of a character that began before q.
    if (cursor_ >= q) return cursor_;
    size_t at = q;
    while (at > cursor_ && !EndsCharacter(p[at - 1])) --at;
    for (;;) {
        const size_t next = at + static_cast<size_t>(CharacterLength(encoding_, p + at, length - at));
        if (next > q) break;
        at = next;
    }
    return at;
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
    size_t emitted = 0;  // bytes before this have been handed on (or replaced)
    size_t resume = 0;   // bytes before this are inside the last match
    for (size_t from = 0; from < scanEnd;) {
        const size_t k = NextAgreement(from, scanEnd);
        if (k == scanEnd) break;
        if (!StartsCharacter(k, length)) {
            from = k + 1;
            continue;
        }
        out_.Append(p + emitted, k - emitted);
        out_.Append(reinterpret_cast<const unsigned char*>(with_.data()), with_.size());
        ++replacements_;
        emitted = resume = from = cursor_ = k + m;
    }
    if (atEnd) {
        out_.Append(p + emitted, length - emitted);
        filled_ = 0;
        return;
    }
    // Every character start before the carry point has been examined; the rest waits for the next
    // block, beginning on a character start.
    const size_t carry = std::max(resume, CharacterStartBefore(scanEnd, length));
    out_.Append(p + emitted, carry - emitted);
    std::memmove(p, p + carry, length - carry);
    filled_ = length - carry;
    cursor_ = 0;
}
