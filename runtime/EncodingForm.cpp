#include "runtime/EncodingForm.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace std::string_view_literals;

template <typename Begins>
constexpr std::array<bool, 256> ByteTable(Begins begins) {
    std::array<bool, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = begins(static_cast<unsigned char>(b));
    return table;
}

constexpr auto kBelow0x30 = ByteTable([](unsigned char b) { return b < 0x30; });
constexpr auto kNoContinuation = ByteTable([](unsigned char b) { return (b & 0xC0) != 0x80; });
constexpr auto kNoLowSurrogate = ByteTable([](unsigned char b) { return (b & 0xFC) != 0xDC; });

// In the order of TextEncoding.
constexpr EncodingForm kForms[] = {
    {1, ""sv, "\n"sv, {" "sv, "\t"sv, "\xA1\xA1"sv, "\r"sv}, 0, kBelow0x30},
    {1, "\xEF\xBB\xBF"sv, "\n"sv, {" "sv, "\t"sv, "\xE3\x80\x80"sv, "\r"sv}, 0, kNoContinuation},
    {2, "\xFF\xFE"sv, "\x0A\x00"sv, {"\x20\x00"sv, "\x09\x00"sv, "\x00\x30"sv, "\x0D\x00"sv}, 1, kNoLowSurrogate},
    {2, "\xFE\xFF"sv, "\x00\x0A"sv, {"\x00\x20"sv, "\x00\x09"sv, "\x30\x00"sv, "\x00\x0D"sv}, 0, kNoLowSurrogate},
};

static_assert(static_cast<int>(TextEncoding::Gbk) == 0 && static_cast<int>(TextEncoding::Utf8) == 1 &&
              static_cast<int>(TextEncoding::Utf16Le) == 2 && static_cast<int>(TextEncoding::Utf16Be) == 3);

// Byte by byte: the sequences are one to four bytes, and every line of a novel asks this.
bool StartsWith(const unsigned char* text, size_t length, std::string_view bytes) {
    if (length < bytes.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (text[i] != static_cast<unsigned char>(bytes[i])) return false;
    return true;
}

}  // namespace

const EncodingForm& FormOf(TextEncoding encoding) { return kForms[static_cast<int>(encoding)]; }

size_t BlankPrefix(const EncodingForm& form, const unsigned char* text, size_t length) {
    size_t at = 0;
    for (bool found = true; found;) {
        found = false;
        for (const std::string_view blank : form.blanks) {
            if (StartsWith(text + at, length - at, blank)) {
                at += blank.size();
                found = true;
                break;
            }
        }
    }
    return at;
}

size_t CertainBoundary(const EncodingForm& form, const unsigned char* text, size_t length) {
    const size_t unit = static_cast<size_t>(form.unit);
    for (size_t i = 0; i + unit <= length; i += unit)
        if (form.beginsCharacter[text[i + static_cast<size_t>(form.tellingByte)]]) return i;
    return length;
}

size_t LineFeedEnd(const EncodingForm& form, const unsigned char* text, size_t from, size_t length) {
    // The byte 0x0A of the line feed is found with memchr; in UTF-16 it must be the low byte of a unit
    // whose high byte is 0 (no byte of a multi-byte GBK or UTF-8 character is 0x0A).
    const size_t unit = static_cast<size_t>(form.unit);
    const size_t low = form.lineFeed[0] == '\n' ? 0 : 1;
    for (const unsigned char* at = text + from;;) {
        at = static_cast<const unsigned char*>(std::memchr(at, '\n', static_cast<size_t>(text + length - at)));
        if (at == nullptr) return SIZE_MAX;
        const size_t j = static_cast<size_t>(at - text);
        if (unit == 1) return j + 1;
        if (j % unit == low && j - low + unit <= length && StartsWith(text + j - low, unit, form.lineFeed))
            return j - low + unit;
        ++at;
    }
}
