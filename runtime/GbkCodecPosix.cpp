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

std::u16string GbkToUtf16(const unsigned char* data, size_t size) {
    const char16_t* pairs = DecodingTable().data();
    // Written through a pointer into room for the longest result (a unit a byte): a novel's lines come
    // here one by one.
    std::u16string out(size, u'\0');
    char16_t* to = out.data();
    for (size_t i = 0; i < size; ++i) {
        const unsigned char byte = data[i];
        if (byte < 0x80) {
            *to++ = static_cast<char16_t>(byte);
        } else if (!IsLead(byte)) {
            *to++ = byte == 0x80 ? kCp936Byte80 : kCp936ByteFF;
        } else if (i + 1 == size || data[i + 1] == 0) {
            // Windows never takes a zero byte as the second byte: the lead byte stands alone and the zero
            // byte stays a character.
            *to++ = kCp936Substitute;
        } else {
            // Any other byte is taken with the lead byte, both standing as one substitute when they are
            // no character.
            *to++ = pairs[static_cast<size_t>(byte - 0x81) << 8 | data[++i]];
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}
