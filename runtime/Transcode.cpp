#include "runtime/Transcode.h"

#include "runtime/EncodingForm.h"

namespace {

bool IsHigh(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character at text[i] and the number of units it takes; a lone half of a pair is returned as
// itself, with *whole false.
char32_t CodePointAt(std::u16string_view text, size_t i, size_t* units, bool* whole) {
    const char32_t unit = text[i];
    *units = 1;
    *whole = !IsHigh(unit) && !IsLow(unit);
    if (IsHigh(unit) && i + 1 < text.size() && IsLow(text[i + 1])) {
        *units = 2;
        *whole = true;
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    return unit;
}

}  // namespace

bool EncodeText(std::u16string_view text, TextEncoding encoding, std::string* bytes, char32_t* unencodable) {
    bytes->clear();
    // A lone half of a surrogate pair has no form in any encoding.
    for (size_t i = 0; i < text.size();) {
        size_t units = 0;
        bool whole = false;
        const char32_t c = CodePointAt(text, i, &units, &whole);
        if (!whole) {
            *unencodable = c;
            return false;
        }
        i += units;
    }
    std::string out;
    size_t failedAt = 0;
    if (!FormOf(encoding).encode(text, &out, &failedAt)) {
        size_t units = 0;
        bool whole = false;
        *unencodable = CodePointAt(text, failedAt, &units, &whole);
        return false;
    }
    *bytes = std::move(out);
    return true;
}

std::u16string DecodeText(const unsigned char* data, size_t size, TextEncoding encoding) {
    return FormOf(encoding).decode(data, size);
}
