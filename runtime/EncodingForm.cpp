#include "runtime/EncodingForm.h"

#include "runtime/GbkCodec.h"
#include "runtime/Utf8.h"

#include <algorithm>

// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>

namespace {

using namespace std::string_view_literals;

constexpr char16_t kReplacementCharacter = 0xFFFD;

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// ---- GBK, read the GB18030 way (TextEncoding.h)

int GbkLength(const unsigned char* t, size_t available) {
    const unsigned char lead = t[0];
    if (lead < 0x81 || lead == 0xFF || available < 2) return 1;
    const unsigned char second = t[1];
    if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
    if (InRange(second, 0x30, 0x39) && available >= 4 && InRange(t[2], 0x81, 0xFE) && InRange(t[3], 0x30, 0x39))
        return 4;
    return 1;
}

size_t GbkCutBefore(const unsigned char* text, size_t length, size_t limit) {
    // A byte below 0x30 stands alone, so the position after the last one before the limit is a
    // boundary; from there, whole characters up to the limit.
    size_t start = limit;
    while (start > 0 && text[start - 1] >= 0x30) --start;
    size_t cut = start;
    while (cut < limit) {
        const size_t next = cut + static_cast<size_t>(GbkLength(text + cut, length - cut));
        if (next > limit) break;
        cut = next;
    }
    return cut;
}

// Whether some position p < end holds a GB18030 four-byte form: bytes 81-FE, 30-39, 81-FE, 30-39.
// Looked for 16 positions at once, from end + 18 bytes of b on.
bool HoldsFourBytePattern(const unsigned char* b, size_t end) {
    // 0x81-0xFE are the signed bytes -127 to -2.
    const auto lead = [](__m128i v) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-128)), _mm_cmplt_epi8(v, _mm_set1_epi8(-1)));
    };
    const auto digit = [](__m128i v) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x2F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x3A)));
    };
    const auto at = [b](size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)); };
    for (size_t p = 0; p < end; p += 16) {
        const __m128i pattern =
            _mm_and_si128(_mm_and_si128(lead(at(p)), digit(at(p + 1))), _mm_and_si128(lead(at(p + 2)), digit(at(p + 3))));
        if (_mm_movemask_epi8(pattern) != 0) return true;
    }
    return false;
}

size_t GbkFindFourByte(const unsigned char* b, size_t n, bool* found) {
    size_t i = 0;
    // A four-byte character is the pattern at a character start, so where the pattern shows nowhere
    // none begins; and then a byte below 0x40 is a character of its own (no second byte of a two-byte
    // character is below 0x40), so the walk below need only start after the last one.
    const size_t checked = n >= 64 ? (n - 19) & ~size_t{15} : 0;
    if (checked > 0 && !HoldsFourBytePattern(b, checked)) {
        size_t q = checked;
        while (q > 0 && b[q - 1] >= 0x40) --q;
        i = q;
    }
    while (i < n) {
        if (b[i] < 0x81) {
            ++i;
            continue;
        }
        const size_t left = n - i;
        if (left < 4 && (left == 1 || InRange(b[i + 1], 0x30, 0x39))) return i;
        const int length = GbkLength(b + i, left);
        if (length == 4) {
            *found = true;
            return n;
        }
        i += static_cast<size_t>(length);
    }
    return n;
}

std::u16string GbkDecodeEach(const unsigned char* data, size_t size) {
    // Code page 936 has no four-byte characters of GB18030: each stands as one U+FFFD, not as what
    // the code page makes of its bytes pair by pair.
    std::u16string text;
    size_t run = 0;
    for (size_t i = 0; i < size;) {
        const int n = GbkLength(data + i, size - i);
        if (n == 4) {
            text += GbkToUtf16(data + run, i - run);
            text += kReplacementCharacter;
            run = i + 4;
        }
        i += static_cast<size_t>(n);
    }
    text += GbkToUtf16(data + run, size - run);
    return text;
}

// ---- UTF-8

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Overlong forms, surrogates and code points past U+10FFFF are not well-formed.
int Utf8SequenceLength(const unsigned char* t, size_t available) {
    const unsigned char lead = t[0];
    if (lead < 0x80) return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(length)) return 0;
    if (!InRange(t[1], low, high)) return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(t[i])) return 0;
    return length;
}

bool StartsUtf8Sequence(const unsigned char* t, size_t available) {
    unsigned char padded[4] = {0x80, 0x80, 0x80, 0x80};
    std::memcpy(padded, t, std::min<size_t>(available, 4));
    // The second byte's range is narrower after E0 and F0; a stand-in from it keeps the question to
    // the bytes that are there.
    if (available == 1 && padded[0] == 0xE0) padded[1] = 0xA0;
    if (available == 1 && padded[0] == 0xF0) padded[1] = 0x90;
    const int length = Utf8SequenceLength(padded, 4);
    return length != 0 && available < static_cast<size_t>(length);
}

// How many bytes from t on, of t[0, length), are certainly whole well-formed characters of one to
// three bytes, none of them zero, looked at 16 at a time: the run ends on a character start, before the
// first 16 bytes that are not plainly such characters (with the character that goes on into them).
// Lead bytes whose second byte has a narrower range (E0, ED), four-byte leads, C0, C1 and F5-FF are
// left to the walk one character at a time.
size_t Utf8PlainRun(const unsigned char* t, size_t length) {
    const auto bits = [](__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); };
    size_t i = 0;
    uint32_t carried = 0;  // the continuation bytes the last 16 bytes' characters ask for in these
    for (; i + 16 <= length; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const auto top = [&](int mask, int value) {
            return bits(_mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(mask))),
                                       _mm_set1_epi8(static_cast<char>(value))));
        };
        const uint32_t zero = bits(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
        const uint32_t high = bits(v);
        if (high == 0) {
            if ((zero | carried) != 0) break;
            continue;
        }
        const uint32_t rare = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))) |
                              bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1)))) |
                              bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0)))) |
                              bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED)))) | top(0xF0, 0xF0);
        if ((zero | rare) != 0) break;
        const uint32_t continuation = top(0xC0, 0x80);
        const uint32_t two = top(0xE0, 0xC0);
        const uint32_t three = top(0xF0, 0xE0);
        // Each lead asks for continuation bytes right after it, and nothing else may be one.
        const uint32_t wanted = (two << 1) | (three << 1) | (three << 2) | carried;
        if (((wanted ^ continuation) & 0xFFFF) != 0) break;
        carried = wanted >> 16;
    }
    // A character that goes on past the bytes looked at begins before them: the run ends before its lead.
    if (carried != 0)
        while (i > 0 && IsContinuation(t[i - 1])) --i;
    return i - (carried != 0 ? 1 : 0);
}

size_t Utf8WellFormedRun(const unsigned char* t, size_t length) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    constexpr uint64_t kLowBits = 0x0101010101010101ull;
    size_t i = 0;
    while (i < length) {
        // Sixteen bytes at a time while they are plainly whole characters (ASCII or Chinese, say).
        i += Utf8PlainRun(t + i, length - i);
        // Eight bytes at a time while they are ASCII and none is zero.
        while (i + 8 <= length) {
            uint64_t word;
            std::memcpy(&word, t + i, 8);
            if (((word | ((word - kLowBits) & ~word)) & kHighBits) != 0) break;
            i += 8;
        }
        if (i >= length || t[i] == 0) break;
        if (t[i] < 0x80) {
            ++i;
            continue;
        }
        const int n = Utf8SequenceLength(t + i, length - i);
        if (n == 0) break;
        i += static_cast<size_t>(n);
    }
    return std::min(i, length);
}

// A broken or cut-off sequence counts as its first byte alone.
int Utf8Length(const unsigned char* t, size_t available) {
    const int n = Utf8SequenceLength(t, available);
    return n == 0 ? 1 : n;
}

size_t Utf8CutBefore(const unsigned char* text, size_t length, size_t limit) {
    // Back over at most three continuation bytes to the byte that begins the character the limit
    // falls in; the cut goes before it unless the limit is already between characters.
    size_t begin = limit;
    while (begin > 0 && limit - begin < 3 && IsContinuation(text[begin])) --begin;
    if (begin == limit) return limit;
    const int n = Utf8SequenceLength(text + begin, length - begin);
    if (n == 0 || begin + static_cast<size_t>(n) <= limit) return limit;  // broken bytes: any cut will do
    return begin;
}

std::u16string Utf8Decode(const unsigned char* data, size_t size) {
    std::u16string out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        const int length = Utf8Length(data + i, size - i);
        char32_t c = data[i];
        if (length == 1) {
            if (c >= 0x80) c = kReplacementCharacter;
        } else {
            c &= 0x7F >> length;
            for (int j = 1; j < length; ++j) c = (c << 6) | (data[i + static_cast<size_t>(j)] & 0x3F);
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += static_cast<size_t>(length);
    }
    return out;
}

bool Utf8Encode(std::u16string_view text, std::string* bytes, size_t*) {
    // The caller's string is written over, keeping its room.
    bytes->clear();
    AppendUtf8(*bytes, text);
    return true;
}

// ---- UTF-16, in either byte order

template <bool bigEndian>
unsigned Utf16Unit(const unsigned char* t) {
    return bigEndian ? (t[0] << 8) | t[1] : t[0] | (t[1] << 8);
}

// A lone last byte counts as 1.
template <bool bigEndian>
int Utf16Length(const unsigned char* t, size_t available) {
    if (available < 2) return 1;
    if (available >= 4 && IsHighSurrogate(Utf16Unit<bigEndian>(t)) && IsLowSurrogate(Utf16Unit<bigEndian>(t + 2)))
        return 4;
    return 2;
}

template <bool bigEndian>
size_t Utf16CutBefore(const unsigned char* text, size_t length, size_t limit) {
    size_t cut = limit & ~size_t{1};
    if (cut >= 2 && cut + 2 <= length && IsHighSurrogate(Utf16Unit<bigEndian>(text + cut - 2)) &&
        IsLowSurrogate(Utf16Unit<bigEndian>(text + cut)))
        cut -= 2;
    return cut;
}

template <bool bigEndian>
std::u16string Utf16Decode(const unsigned char* data, size_t size) {
    std::u16string out;
    out.reserve(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2) out += static_cast<char16_t>(Utf16Unit<bigEndian>(data + i));
    // Halves of pairs that have no other half cannot be shown.
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHighSurrogate(out[i]) && i + 1 < out.size() && IsLowSurrogate(out[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(out[i]) || IsLowSurrogate(out[i])) {
            out[i] = kReplacementCharacter;
        }
    }
    if (size % 2 != 0) out += kReplacementCharacter;
    return out;
}

template <bool bigEndian>
bool Utf16Encode(std::u16string_view text, std::string* bytes, size_t*) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    *bytes = std::move(out);
    return true;
}

// ---- The table

template <typename Begins>
constexpr std::array<bool, 256> ByteTable(Begins begins) {
    std::array<bool, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = begins(static_cast<unsigned char>(b));
    return table;
}

constexpr auto kBelow0x30 = ByteTable([](unsigned char b) { return b < 0x30; });
constexpr auto kNoContinuation = ByteTable([](unsigned char b) { return (b & 0xC0) != 0x80; });
constexpr auto kNoLowSurrogate = ByteTable([](unsigned char b) { return (b & 0xFC) != 0xDC; });

// The form with its table of the blanks' first bytes filled in.
constexpr EncodingForm Form(EncodingForm form) {
    for (const std::string_view blank : form.blanks) form.beginsBlank[static_cast<unsigned char>(blank[0])] = true;
    return form;
}

template <bool bigEndian>
constexpr EncodingForm Utf16Form(EncodingForm form) {
    form.unit = 2;
    form.tellingByte = bigEndian ? 0 : 1;
    form.beginsCharacter = kNoLowSurrogate;
    form.characterLength = Utf16Length<bigEndian>;
    form.cutBefore = Utf16CutBefore<bigEndian>;
    form.decode = form.decodeEach = Utf16Decode<bigEndian>;
    form.encode = Utf16Encode<bigEndian>;
    form.zeroBytes = true;
    return Form(form);
}

// In the order of TextEncoding.
constexpr EncodingForm kForms[] = {
    Form({.name = "GBK",
          .unit = 1,
          .bom = ""sv,
          .lineFeed = "\n"sv,
          .carriageReturn = "\r"sv,
          .blanks = {" "sv, "\t"sv, "\xA1\xA1"sv, "\r"sv},
          .tellingByte = 0,
          .beginsCharacter = kBelow0x30,
          .characterLength = GbkLength,
          .cutBefore = GbkCutBefore,
          .decode = GbkToUtf16,
          .decodeEach = GbkDecodeEach,
          .encode = GbkFromUtf16,
          .fourByteName = "GB18030",
          .findFourByte = GbkFindFourByte}),
    Form({.name = "UTF-8",
          .unit = 1,
          .bom = "\xEF\xBB\xBF"sv,
          .lineFeed = "\n"sv,
          .carriageReturn = "\r"sv,
          .blanks = {" "sv, "\t"sv, "\xE3\x80\x80"sv, "\r"sv},
          .tellingByte = 0,
          .beginsCharacter = kNoContinuation,
          .characterLength = Utf8Length,
          .cutBefore = Utf8CutBefore,
          .decode = Utf8Decode,
          .decodeEach = Utf8Decode,
          .encode = Utf8Encode,
          .wellFormedLength = Utf8SequenceLength,
          .beginsWellFormed = StartsUtf8Sequence,
          .wellFormedRun = Utf8WellFormedRun}),
    Utf16Form<false>({.name = "UTF-16 LE",
                      .bom = "\xFF\xFE"sv,
                      .lineFeed = "\x0A\x00"sv,
                      .carriageReturn = "\x0D\x00"sv,
                      .blanks = {"\x20\x00"sv, "\x09\x00"sv, "\x00\x30"sv, "\x0D\x00"sv}}),
    Utf16Form<true>({.name = "UTF-16 BE",
                     .bom = "\xFE\xFF"sv,
                     .lineFeed = "\x00\x0A"sv,
                     .carriageReturn = "\x00\x0D"sv,
                     .blanks = {"\x00\x20"sv, "\x00\x09"sv, "\x30\x00"sv, "\x00\x0D"sv}}),
};

static_assert(static_cast<int>(TextEncoding::Gbk) == 0 && static_cast<int>(TextEncoding::Utf8) == 1 &&
              static_cast<int>(TextEncoding::Utf16Le) == 2 && static_cast<int>(TextEncoding::Utf16Be) == 3);

}  // namespace

const EncodingForm& FormOf(TextEncoding encoding) { return kForms[static_cast<int>(encoding)]; }
