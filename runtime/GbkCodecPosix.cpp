// GBK natively: Windows' code page 936 from its own table (Cp936Table.h), so that a file's text reads
// the same as on Windows byte for byte. The C library's CP936 lacks the user-defined areas (AAA1-AFFE,
// F8A1-FEFE, A140-A7A0, which Windows gives private-use characters) and skips one byte of a pair it
// does not know, reading every later character from the wrong offset.
#include "runtime/Cp936Table.h"
#include "runtime/GbkCodec.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>

namespace {

constexpr size_t kTrails = 190;

static_assert(std::size(kCp936Pairs) == 0xFE - 0x81 + 1);
static_assert(std::ranges::all_of(kCp936Pairs, [](std::u16string_view row) { return row.size() == kTrails; }));

bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The column of a second byte in a row of kCp936Pairs, or -1 when the byte cannot follow a lead byte.
int TrailColumn(unsigned char byte) {
    if (byte >= 0x40 && byte <= 0x7E) return byte - 0x40;
    if (byte >= 0x80 && byte <= 0xFE) return byte - 0x80 + 0x3F;
    return -1;
}

constexpr uint16_t kNoBytes = 0;

// For each UTF-16 unit from 0x80 up, its bytes (a byte, or lead << 8 | trail), kNoBytes when it has
// none: the inverse of the table, as Windows encodes every character it decodes back to its bytes.
const std::vector<uint16_t>& EncodingTable() {
    static const std::vector<uint16_t> table = [] {
        std::vector<uint16_t> bytes(0x10000, kNoBytes);
        bytes[kCp936Byte80] = 0x80;
        bytes[kCp936ByteFF] = 0xFF;
        for (size_t row = 0; row < std::size(kCp936Pairs); ++row) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const int column = TrailColumn(static_cast<unsigned char>(trail));
                if (column >= 0)
                    bytes[kCp936Pairs[row][static_cast<size_t>(column)]] =
                        static_cast<uint16_t>((0x81 + row) << 8 | trail);
            }
        }
        return bytes;
    }();
    return table;
}

}  // namespace

bool GbkFromUtf16(std::u16string_view text, std::string* bytes, size_t* failedAt) {
    const std::vector<uint16_t>& table = EncodingTable();
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const uint16_t encoded = unit < 0x80 ? unit : table[unit];
        // Surrogates, halves or pairs, have no bytes either: the code page has no character beyond U+FFFF.
        if (unit >= 0x80 && encoded == kNoBytes) {
            *failedAt = i;
            bytes->clear();
            return false;
        }
        if (encoded > 0xFF) out += static_cast<char>(encoded >> 8);
        out += static_cast<char>(encoded & 0xFF);
    }
    *bytes = std::move(out);
    return true;
}

namespace {

// For each pair of bytes (lead - 0x81) << 8 | trail: its character, kCp936Substitute when none; the
// rows of the table laid flat, so that a pair is one load.
const std::vector<char16_t>& DecodingTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> units(std::size(kCp936Pairs) << 8, kCp936Substitute);
        for (size_t row = 0; row < std::size(kCp936Pairs); ++row) {
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const int column = TrailColumn(static_cast<unsigned char>(trail));
                if (column >= 0) units[row << 8 | static_cast<size_t>(trail)] = kCp936Pairs[row][static_cast<size_t>(column)];
            }
        }
        return units;
    }();
    return table;
}

}  // namespace

size_t GbkToUtf16(const unsigned char* data, size_t size, char16_t* out) {
    const char16_t* pairs = DecodingTable().data();
    char16_t* to = out;
    size_t i = 0;
    const __m128i belowLead = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i aboveLead = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i firstPair = _mm_set1_epi16(static_cast<short>(0x8100));
    while (i < size) {
        // Sixteen bytes at a time while they are ASCII, or all bytes 0x81-0xFE: from a character's
        // start those are eight pairs, whatever the second bytes (each of them may follow a lead byte).
        while (i + 16 <= size) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            if (_mm_movemask_epi8(bytes) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
                i += 16;
                to += 16;
                continue;
            }
            // 0x81-0xFE are the signed bytes above -128 and below -1.
            const __m128i leads = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowLead), _mm_cmplt_epi8(bytes, aboveLead));
            if (_mm_movemask_epi8(leads) != 0xFFFF) break;
            // Each pair as lead << 8 | trail, less the first lead's: its place in the table.
            const __m128i pair = _mm_or_si128(_mm_slli_epi16(bytes, 8), _mm_srli_epi16(bytes, 8));
            const __m128i at = _mm_sub_epi16(pair, firstPair);
            to[0] = pairs[_mm_extract_epi16(at, 0)];
            to[1] = pairs[_mm_extract_epi16(at, 1)];
            to[2] = pairs[_mm_extract_epi16(at, 2)];
            to[3] = pairs[_mm_extract_epi16(at, 3)];
            to[4] = pairs[_mm_extract_epi16(at, 4)];
            to[5] = pairs[_mm_extract_epi16(at, 5)];
            to[6] = pairs[_mm_extract_epi16(at, 6)];
            to[7] = pairs[_mm_extract_epi16(at, 7)];
            i += 16;
            to += 8;
        }
        // Then character by character over the next sixteen bytes or so.
        const size_t stop = std::min(size, i + 16);
        while (i < stop) {
            const unsigned char byte = data[i];
            if (byte < 0x80) {
                *to++ = static_cast<char16_t>(byte);
                ++i;
            } else if (!IsLead(byte)) {
                *to++ = byte == 0x80 ? kCp936Byte80 : kCp936ByteFF;
                ++i;
            } else if (i + 1 == size) {
                *to++ = kCp936Substitute;
                ++i;
            } else {
                // Any other byte is taken with the lead byte, both standing as one substitute when they
                // are no character; but Windows never takes a zero byte as the second byte: the lead
                // byte then stands alone (as the substitute, the table's unit for a zero second byte)
                // and the zero byte stays a character.
                const unsigned char trail = data[i + 1];
                *to++ = pairs[static_cast<size_t>(byte - 0x81) << 8 | trail];
                i += trail == 0 ? 1 : 2;
            }
        }
    }
    return static_cast<size_t>(to - out);
}

std::u16string GbkToUtf16(const unsigned char* data, size_t size) {
    // Written into room for the longest result (a unit a byte): a novel's lines come here one by one.
    std::u16string out(size, u'\0');
    out.resize(GbkToUtf16(data, size, out.data()));
    return out;
}
