#include "runtime/ChapterList.h"

#include "runtime/EncodingForm.h"
#include "runtime/HeadingLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>
#include <immintrin.h>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

namespace {

// The bits of 64 bytes that a test of 16 bytes at a time sets.
template <typename Test>
uint64_t Bits64(const unsigned char* t, Test test) {
    uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 16 * k));
        bits |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(test(v)))} << (16 * k);
    }
    return bits;
}

__m128i Equal(__m128i v, unsigned char b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))); }

// Bytes from..to (both within 0x01..0x7F or both within 0x80..0xFF: a signed range).
__m128i InRange(__m128i v, unsigned char from, unsigned char to) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(from - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(to + 1))));
}

// Spaces, tabs and line-break bytes.
__m128i AsciiBlank(__m128i v) {
    return _mm_or_si128(_mm_or_si128(Equal(v, ' '), Equal(v, '\t')), _mm_or_si128(Equal(v, '\r'), Equal(v, '\n')));
}

// Without the POPCNT instruction (not in every x86-64), which the compiler would otherwise call a
// library function for.
int Popcount(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555ull;
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
}

constexpr uint64_t kEvenBits = 0x5555555555555555ull;
constexpr uint64_t kOddBits = ~kEvenBits;

// GBK, one character at t[i] (i < n): ASCII bytes are characters of their own, 0x80 and 0xFF stand
// alone, a lead byte takes the next (and GB18030's four-byte characters, whose second byte is a digit,
// three more, a line feed among them excepted). The full-width space is A1 A1. Adds the character to *count unless it is a blank; the
// offset after it.
size_t StepGbk(const unsigned char* t, size_t n, size_t i, int64_t* count) {
    const unsigned char b = t[i];
    if (b < 0x80) {
        *count += b != ' ' && b != '\t' && b != '\r' && b != '\n';
        return i + 1;
    }
    if (b == 0x80 || b == 0xFF || i + 1 >= n) {
        ++*count;
        return i + 1;
    }
    if (t[i + 1] >= 0x30 && t[i + 1] <= 0x39) {
        ++*count;
        // Never past a line feed: a line is counted as if on its own.
        if (i + 2 < n && t[i + 2] == '\n') return i + 2;
        if (i + 3 < n && t[i + 3] == '\n') return i + 3;
        return i + 4;
    }
    *count += !(b == 0xA1 && t[i + 1] == 0xA1);
    return i + 2;
}

// 64 bytes at a time: every byte that is no trail byte begins a character. A trail byte is one that
// follows an odd run of lead bytes (0x81 to 0xFE): a run of them that begins a character alternates
// leads and trails, and the byte after a run of odd length is the last lead's trail. A lead byte last
// in a block takes the next block's first byte, which is then no lead (the blocks stay 64 bytes
// apart, so that one block's masks need not wait for the last's). A block where a lead byte takes a
// digit (a four-byte character) is walked instead.
struct GbkBlock {
    uint64_t trail = 0;
    uint64_t leads = 0;
};
inline GbkBlock GbkTrails(uint64_t lead, uint64_t carry) {
    lead &= ~carry;
    // The runs of lead bytes that begin at an odd bit, and the bit after each: the sum carries
    // through each such run to the bit after it.
    const uint64_t oddRuns = lead ^ (lead + (lead & ~(lead << 1) & kOddBits));
    const uint64_t evenRuns = (lead | lead << 1) & ~oddRuns;
    const uint64_t trail = (oddRuns & kEvenBits) | (evenRuns & kOddBits) | carry;
    return {trail, lead & ~trail};
}

int64_t CountGbk(const unsigned char* t, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    uint64_t carry = 0;  // t[i] is the trail byte of the block before
    while (i + 65 <= n) {
        const unsigned char* b = t + i;
        const uint64_t lead = Bits64(b, [](__m128i v) { return InRange(v, 0x81, 0xFE); });
        const uint64_t digit = Bits64(b, [](__m128i v) { return InRange(v, 0x30, 0x39); });
        const GbkBlock block = GbkTrails(lead, carry);
        const uint64_t nextDigit = uint64_t{b[64] >= 0x30 && b[64] <= 0x39} << 63;
        if ((block.leads & ((digit >> 1) | nextDigit)) != 0) {
            const size_t end = i + 64;
            for (i += carry; i < end;) i = StepGbk(t, n, i, &count);
            carry = 0;
            continue;
        }
        const uint64_t blank = Bits64(b, AsciiBlank);
        const uint64_t a1 = Bits64(b, [](__m128i v) { return Equal(v, 0xA1); });
        const uint64_t fullWidthSpace = block.leads & a1 & ((a1 >> 1) | uint64_t{b[64] == 0xA1} << 63);
        count += 64 - Popcount(block.trail | blank) - (fullWidthSpace != 0 ? Popcount(fullWidthSpace) : 0);
        carry = block.leads >> 63;
        i += 64;
    }
    for (i += carry; i < n;) i = StepGbk(t, n, i, &count);
    return count;
}

// UTF-8: every byte that is no continuation byte begins a character; U+3000 is E3 80 80.
int64_t CountUtf8(const unsigned char* t, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    for (; i + 66 <= n; i += 64) {
        const unsigned char* b = t + i;
        const uint64_t continuation =
            Bits64(b, [](__m128i v) { return _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0))); });
        const uint64_t blank = Bits64(b, AsciiBlank);
        const uint64_t e3 = Bits64(b, [](__m128i v) { return Equal(v, 0xE3); });
        const uint64_t x80 = Bits64(b, [](__m128i v) { return Equal(v, 0x80); });
        const uint64_t after64 = b[64] == 0x80;
        const uint64_t after65 = b[65] == 0x80;
        const uint64_t second = (x80 >> 1) | after64 << 63;
        const uint64_t third = (x80 >> 2) | after64 << 62 | after65 << 63;
        count += 64 - Popcount(continuation) - Popcount(blank) - Popcount(e3 & second & third);
    }
    for (; i < n; ++i) {
        const unsigned char b = t[i];
        count += (b & 0xC0) != 0x80 && b != ' ' && b != '\t' && b != '\r' && b != '\n';
        if (b == 0xE3 && i + 2 < n && t[i + 1] == 0x80 && t[i + 2] == 0x80) --count;
    }
    return count;
}

// UTF-16: every unit that is no low surrogate, eight at a time.
int64_t CountUtf16(const unsigned char* t, size_t n, bool bigEndian) {
    int64_t count = 0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        if (bigEndian) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        const auto unit = [&v](uint16_t u) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(u))); };
        const __m128i lowSurrogate = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFC00))),
                                                     _mm_set1_epi16(static_cast<short>(0xDC00)));
        const __m128i skipped = _mm_or_si128(_mm_or_si128(lowSurrogate, unit(0x3000)),
                                             _mm_or_si128(_mm_or_si128(unit(0x20), unit(0x09)),
                                                          _mm_or_si128(unit(0x0D), unit(0x0A))));
        // Two mask bits a unit.
        count += 8 - Popcount(static_cast<uint32_t>(_mm_movemask_epi8(skipped))) / 2;
    }
    for (; i + 1 < n; i += 2) {
        const unsigned u = bigEndian ? (t[i] << 8 | t[i + 1]) : (t[i] | t[i + 1] << 8);
        count += !(u >= 0xDC00 && u < 0xE000) && u != 0x20 && u != 0x09 && u != 0x0D && u != 0x0A && u != 0x3000;
    }
    return count;
}

// The same counts 64 bytes at a time with AVX2 and POPCNT, where the processor has them (the others
// go on with SSE2): half the steps. Its helpers are functions of their own, as lambdas would not take
// the target.
#define TARNEL_AVX2 __attribute__((target("avx2,popcnt")))

bool HasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}

TARNEL_AVX2 inline uint64_t Mask64(__m256i low, __m256i high) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

TARNEL_AVX2 inline __m256i Equal256(__m256i v, unsigned char b) {
    return _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(b)));
}

// Bytes from..to, as InRange.
TARNEL_AVX2 inline __m256i InRange256(__m256i v, unsigned char from, unsigned char to) {
    return _mm256_and_si256(_mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(from - 1))),
                            _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(to + 1)), v));
}

TARNEL_AVX2 inline __m256i AsciiBlank256(__m256i v) {
    return _mm256_or_si256(_mm256_or_si256(Equal256(v, ' '), Equal256(v, '\t')),
                           _mm256_or_si256(Equal256(v, '\r'), Equal256(v, '\n')));
}

TARNEL_AVX2 int64_t CountGbkAvx2(const unsigned char* t, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    uint64_t carry = 0;
    while (i + 65 <= n) {
        const unsigned char* b = t + i;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
        const uint64_t lead = Mask64(InRange256(low, 0x81, 0xFE), InRange256(high, 0x81, 0xFE));
        const uint64_t digit = Mask64(InRange256(low, 0x30, 0x39), InRange256(high, 0x30, 0x39));
        const GbkBlock block = GbkTrails(lead, carry);
        const uint64_t nextDigit = uint64_t{b[64] >= 0x30 && b[64] <= 0x39} << 63;
        if ((block.leads & ((digit >> 1) | nextDigit)) != 0) {
            const size_t end = i + 64;
            for (i += carry; i < end;) i = StepGbk(t, n, i, &count);
            carry = 0;
            continue;
        }
        const uint64_t blank = Mask64(AsciiBlank256(low), AsciiBlank256(high));
        const uint64_t a1 = Mask64(Equal256(low, 0xA1), Equal256(high, 0xA1));
        const uint64_t fullWidthSpace = block.leads & a1 & ((a1 >> 1) | uint64_t{b[64] == 0xA1} << 63);
        count += 64 - __builtin_popcountll(block.trail | blank) - __builtin_popcountll(fullWidthSpace);
        carry = block.leads >> 63;
        i += 64;
    }
    for (i += carry; i < n;) i = StepGbk(t, n, i, &count);
    return count;
}

TARNEL_AVX2 int64_t CountUtf8Avx2(const unsigned char* t, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    for (; i + 66 <= n; i += 64) {
        const unsigned char* b = t + i;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
        const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
        const uint64_t continuation = Mask64(_mm256_cmpgt_epi8(c0, low), _mm256_cmpgt_epi8(c0, high));
        const uint64_t blank = Mask64(AsciiBlank256(low), AsciiBlank256(high));
        const uint64_t e3 = Mask64(Equal256(low, 0xE3), Equal256(high, 0xE3));
        const uint64_t x80 = Mask64(Equal256(low, 0x80), Equal256(high, 0x80));
        const uint64_t after64 = b[64] == 0x80;
        const uint64_t after65 = b[65] == 0x80;
        const uint64_t second = (x80 >> 1) | after64 << 63;
        const uint64_t third = (x80 >> 2) | after64 << 62 | after65 << 63;
        count += 64 - __builtin_popcountll(continuation) - __builtin_popcountll(blank) -
                 __builtin_popcountll(e3 & second & third);
    }
    for (; i < n; ++i) {
        const unsigned char b = t[i];
        count += (b & 0xC0) != 0x80 && b != ' ' && b != '\t' && b != '\r' && b != '\n';
        if (b == 0xE3 && i + 2 < n && t[i + 1] == 0x80 && t[i + 2] == 0x80) --count;
    }
    return count;
}

}  // namespace

int64_t CountCharacters(TextEncoding encoding, const unsigned char* text, size_t length) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return HasAvx2() ? CountGbkAvx2(text, length) : CountGbk(text, length);
    case TextEncoding::Utf8:
        return HasAvx2() ? CountUtf8Avx2(text, length) : CountUtf8(text, length);
    case TextEncoding::Utf16Le:
        return CountUtf16(text, length, false);
    case TextEncoding::Utf16Be:
        return CountUtf16(text, length, true);
    }
    return 0;
}

namespace {

// What a line that ends a sentence may end with: a heading after such a line begins a new paragraph.
bool EndsSentence(char16_t c) {
    static constexpr std::u16string_view kClosing = u"。！？…”」』）》】〗.!?\"')]～~—：:；;，,";
    return kClosing.find(c) != std::u16string_view::npos;
}

bool IsBlankOrBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r' || c == u'\n'; }

// Reads the file's lines in order through one buffer, each whole when it is short enough to be a
// heading; a longer line may come in several parts.
class ChapterScanner {
public:
    ChapterScanner(const DetectedEncoding& encoding, const HeadingRules& rules, ChapterList* list,
                   const ChapterListControl& control)
        : encoding_(encoding.encoding),
          form_(FormOf(encoding.encoding)),
          rules_(rules),
          list_(list),
          control_(control),
          bomLength_(encoding.bomLength),
          // As Lines tests them: lines of at most kHeadingMaxBytes + 2 bytes, the line feed not included.
          lineFilter_(encoding_, rules.FirstPairs(encoding_), kHeadingMaxBytes + 3) {}

    ChapterListResult Run(const std::filesystem::path& path, SystemError* error) {
        InputFile file;
        if (!file.Open(path) || !file.Seek(bomLength_)) {
            *error = file.error();
            return ChapterListResult::ReadFailed;
        }
        const int64_t total = file.Size();
        // Room for a kept part of a line before each read.
        constexpr size_t kKept = kHeadingMaxBytes + 16;
        const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kKept + kStreamCallLimit]);
        size_t kept = 0;
        int64_t base = bomLength_;  // where buffer[0] is in the file
        for (bool first = true;; first = false) {
            if (!first) {
                if (control_.stopRequested && control_.stopRequested()) return ChapterListResult::Stopped;
                Report(base, total);
            }
            const int64_t got = file.Read(buffer.get() + kept, kStreamCallLimit);
            if (got < 0) {
                *error = file.error();
                return ChapterListResult::ReadFailed;
            }
            const bool atEnd = got == 0;
            const size_t length = kept + static_cast<size_t>(got);
            const size_t done = Lines(buffer.get(), length, base, atEnd);
            if (atEnd) break;
            // What is left is the beginning of a line: kept whole when it may still be a heading, else
            // counted up to a character boundary and only its last bytes kept.
            size_t from = done;
            if (length - from > kHeadingMaxBytes + 2 * form_.unit) {
                const size_t limit = length - from - 8;
                const size_t cut = from + form_.cutBefore(buffer.get() + from, length - from, limit);
                Count(buffer.get() + from, cut - from);
                NoteTail(buffer.get() + from, cut - from);
                from = cut;
                longLine_ = true;
            }
            kept = length - from;
            std::memmove(buffer.get(), buffer.get() + from, kept);
            base += static_cast<int64_t>(from);
        }
        Close(total);
        Report(total, total);
        return ChapterListResult::Done;
    }

private:
    // Takes every whole line of text[0, length) (and at the end the last, whole or not); the offset of
    // what is not yet taken. The 字 are counted a stretch at a time, from heading to heading, and only
    // the last line's tail is kept for the next reading.
    size_t Lines(const unsigned char* text, size_t length, int64_t base, bool atEnd) {
        if (form_.unit == 1) return LinesOfBytes(text, length, base, atEnd);
        const size_t feed = form_.lineFeed.size();
        size_t start = 0;
        size_t counted = 0;                    // text[0, counted) is counted
        const unsigned char* last = nullptr;  // the last line taken, without its line feed
        size_t lastLength = 0;
        while (start < length) {
            const size_t end = LineFeedEnd(form_, text, start, length);
            if (end == SIZE_MAX && !atEnd) break;
            const size_t size = end == SIZE_MAX ? length - start : end - start;
            const size_t lineLength = end == SIZE_MAX ? size : size - feed;
            const unsigned char* line = text + start;
            const bool partOfLong = longLine_;
            longLine_ = false;
            std::optional<int> style;
            if (!partOfLong && lineLength <= kHeadingMaxBytes + 2) style = rules_.Match(encoding_, line, lineLength);
            if (style) {
                Count(text + counted, start - counted);
                counted = start;
                const bool continues =
                    !previousHeading_ && (last ? Continues(last, lastLength) : PreviousLineContinues());
                Heading(line, lineLength, base + static_cast<int64_t>(start), *style, continues);
            }
            previousHeading_ = style.has_value();
            last = line;
            lastLength = lineLength;
            start += size;
        }
        Count(text + counted, start - counted);
        if (last) NoteTail(last, lastLength);
        return start;
    }

    // Lines as above in GBK and UTF-8, where the line feed is one byte: only the lines that may be
    // headings (HeadingLines.h) are looked at one by one; of the others, only the line before a heading
    // and the last line taken, each from its end.
    size_t LinesOfBytes(const unsigned char* text, size_t length, int64_t base, bool atEnd) {
        size_t start = 0;
        size_t counted = 0;
        size_t lastEnd = SIZE_MAX;     // where the last line taken ends, without its line feed
        size_t headingEnd = SIZE_MAX;  // the same, plus one, of the last heading taken
        const auto take = [&](size_t at, size_t lineLength, bool test) {
            lastEnd = at + lineLength;
            std::optional<int> style;
            if (test && lineLength <= kHeadingMaxBytes + 2) style = rules_.Match(encoding_, text + at, lineLength);
            if (!style) return;
            Count(text + counted, at - counted);
            counted = at;
            bool continues = false;
            if (at == 0) {
                continues = !previousHeading_ && PreviousLineContinues();
            } else if (headingEnd != at) {
                const size_t from = LineBefore(text, at - 1);
                continues = Continues(text + from, at - 1 - from);
            }
            Heading(text + at, lineLength, base + static_cast<int64_t>(at), *style, continues);
            headingEnd = lastEnd + 1;
        };
        if (longLine_) {
            // The rest of a line too long to be a heading.
            const auto* feed = static_cast<const unsigned char*>(std::memchr(text, '\n', length));
            if (feed == nullptr && !atEnd) return 0;
            longLine_ = false;
            const size_t end = feed == nullptr ? length : static_cast<size_t>(feed - text);
            take(0, end, false);
            start = feed == nullptr ? length : end + 1;
        }
        while (start < length) {
            size_t line = 0;
            size_t end = 0;
            const bool found = lineFilter_.Next(text, start, length, &line, &end);
            // The lines before it are no headings.
            if (line > start) lastEnd = line - 1;
            start = line;
            if (!found) break;
            take(line, end - line - 1, true);
            start = end;
        }
        if (atEnd && start < length) {
            // The last line, without a line feed.
            take(start, length - start, lineFilter_.Passes(text + start, length - start));
            start = length;
        }
        Count(text + counted, start - counted);
        if (lastEnd != SIZE_MAX) {
            previousHeading_ = headingEnd == lastEnd + 1;
            const size_t from = LineBefore(text, lastEnd);
            NoteTail(text + from, lastEnd - from);
        }
        return start;
    }

    // Where the line that ends at text[end] (its line feed, or the end of the text) begins, looked
    // for no further back than its tail: a longer line gives a start kTail + 1 bytes back.
    static size_t LineBefore(const unsigned char* text, size_t end) {
        const size_t limit = end > kTail + 1 ? end - (kTail + 1) : 0;
        for (size_t at = end; at > limit; --at)
            if (text[at - 1] == '\n') return at;
        return limit;
    }

    void Heading(const unsigned char* line, size_t length, int64_t start, int style, bool inParagraph) {
        Close(start);
        ChapterEntry entry;
        entry.start = start;
        entry.heading = ChapterHeadingText(encoding_, line, length);
        entry.style = style;
        const HeadingInfo info = rules_.Read(style, entry.heading);
        entry.kind = info.kind;
        entry.number = info.number;
        if (style >= 0 && static_cast<size_t>(style) < list_->styleMatches.size())
            ++list_->styleMatches[static_cast<size_t>(style)];
        entry.inParagraph = inParagraph;
        open_ = std::move(entry);
        characters_ = 0;
    }

    // Ends the open chapter (or the preface) where the next begins.
    void Close(int64_t end) {
        if (open_) {
            open_->bytes = end - open_->start;
            open_->characters = characters_;
            found_.push_back(std::move(*open_));
            open_.reset();
        } else {
            list_->prefaceBytes = end - bomLength_;
            list_->prefaceCharacters = characters_;
        }
    }

    void Count(const unsigned char* text, size_t length) { characters_ += CountCharacters(encoding_, text, length); }

    // Keeps the last bytes of the line just read (a whole character's worth at least), so that a
    // heading after it can tell whether that line ended a sentence.
    static constexpr size_t kTail = 32;
    void NoteTail(const unsigned char* line, size_t length) {
        const size_t from = length > kTail ? length - kTail : 0;
        tail_.assign(reinterpret_cast<const char*>(line + from), length - from);
        tailCut_ = from > 0;
    }

    bool PreviousLineContinues() const {
        return Continues(reinterpret_cast<const unsigned char*>(tail_.data()), tail_.size(), tailCut_);
    }

    // Whether a line (its last kTail bytes and whether it had more) ends inside a sentence.
    bool Continues(const unsigned char* line, size_t length) const {
        const size_t from = length > kTail ? length - kTail : 0;
        return Continues(line + from, length - from, from > 0);
    }
    bool Continues(const unsigned char* tail, size_t length, bool cut) const {
        // The tail may begin inside a character: decoded, its first character may be wrong, its last
        // is right (UTF-16 and UTF-8 resynchronise; in GBK the last two bytes of a line that ends in a
        // double-byte character are that character, and a line feed before them begins no character).
        const std::u16string text = form_.decodeEach(tail, length);
        auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrBreak);
        if (last == text.rend()) return cut;  // blank (or the file's first line): no paragraph
        return !EndsSentence(*last);
    }

    void Report(int64_t done, int64_t total) {
        list_->chapters.insert(list_->chapters.end(), std::make_move_iterator(found_.begin()),
                               std::make_move_iterator(found_.end()));
        found_.clear();
        if (control_.progress) control_.progress(done, total, *list_);
    }

    TextEncoding encoding_;
    const EncodingForm& form_;
    const HeadingRules& rules_;
    ChapterList* list_;
    const ChapterListControl& control_;
    int64_t bomLength_;
    std::optional<ChapterEntry> open_;
    std::vector<ChapterEntry> found_;
    int64_t characters_ = 0;
    std::string tail_;
    bool tailCut_ = false;
    bool longLine_ = false;  // the next line read is the rest of a line too long to be a heading
    bool previousHeading_ = false;
    HeadingLineFilter lineFilter_;
};

}  // namespace

ChapterListResult ReadChapterList(const std::filesystem::path& path, const DetectedEncoding& encoding,
                                  const HeadingRules& rules, ChapterList* list, SystemError* error,
                                  const ChapterListControl& control) {
    *list = ChapterList{};
    list->styleMatches.assign(rules.StyleCount(), 0);
    *error = 0;
    ChapterScanner scanner(encoding, rules, list, control);
    return scanner.Run(path, error);
}

std::vector<ChapterFinding> CheckChapters(const std::vector<ChapterEntry>& chapters, const std::vector<bool>& ticked) {
    using Kind = ChapterFinding::Kind;
    std::vector<ChapterFinding> findings;
    const auto isTicked = [&](size_t i) { return ticked.empty() || (i < ticked.size() && ticked[i]); };

    // The numbers of the sequence being read, each with the chapter that has it.
    std::map<int64_t, size_t> seen;
    int64_t highest = 0;
    bool volumeBegun = false;
    bool firstSequence = true;
    const auto endSequence = [&] {
        // Every number between the lowest expected (1, or the first number of a volume that goes on
        // counting) and the highest read that no chapter has.
        if (seen.empty()) return;
        int64_t expected = firstSequence ? 1 : seen.begin()->first;
        for (const auto& [number, at] : seen) {
            if (number > expected) {
                ChapterFinding missing{.kind = Kind::Missing, .at = at, .from = expected, .to = number - 1};
                findings.push_back(missing);
            }
            expected = number + 1;
        }
        seen.clear();
        highest = 0;
        firstSequence = false;
    };

    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!isTicked(i)) continue;
        const ChapterEntry& c = chapters[i];
        if (c.kind == HeadingKind::Volume) {
            volumeBegun = true;
            continue;
        }
        if (c.kind == HeadingKind::Chapter) {
            int64_t characters = c.characters;
            for (size_t j = i + 1; j < chapters.size() && !isTicked(j); ++j) characters += chapters[j].characters;
            if (characters < kShortChapterCharacters) findings.push_back({.kind = Kind::Short, .at = i});
        }
        if (c.inParagraph) findings.push_back({.kind = Kind::InParagraph, .at = i});
        if (c.kind != HeadingKind::Chapter || !c.number) continue;
        const int64_t n = *c.number;
        // A volume whose first chapter counts again from the start begins a sequence of its own.
        if (volumeBegun && !seen.empty() && n <= 1) endSequence();
        volumeBegun = false;
        if (const auto earlier = seen.find(n); earlier != seen.end()) {
            findings.push_back({.kind = Kind::Doubled, .at = i, .other = earlier->second});
        } else {
            if (n < highest) findings.push_back({.kind = Kind::OutOfOrder, .at = i});
            seen.emplace(n, i);
        }
        highest = std::max(highest, n);
    }
    endSequence();
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ChapterFinding& a, const ChapterFinding& b) { return a.at < b.at; });
    return findings;
}
