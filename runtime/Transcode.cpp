#include "runtime/Transcode.h"

#include "runtime/GbkCodec.h"

namespace {

constexpr char16_t kReplacementCharacter = 0xFFFD;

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

void PutUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void PutUnit(char16_t unit, bool bigEndian, std::string& out) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

std::u16string DecodeUtf8(const unsigned char* data, size_t size) {
    std::u16string out;
    out.reserve(size);
    for (size_t i = 0; i < size;) {
        const int length = CharacterLength(TextEncoding::Utf8, data + i, size - i);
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

std::u16string DecodeUtf16(const unsigned char* data, size_t size, bool bigEndian) {
    std::u16string out;
    out.reserve(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        out += static_cast<char16_t>(bigEndian ? (data[i] << 8) | data[i + 1] : data[i] | (data[i + 1] << 8));
    }
    // Halves of pairs that have no other half cannot be shown.
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsHigh(out[i]) && i + 1 < out.size() && IsLow(out[i + 1])) {
            ++i;
        } else if (IsHigh(out[i]) || IsLow(out[i])) {
            out[i] = kReplacementCharacter;
        }
    }
    if (size % 2 != 0) out += kReplacementCharacter;
    return out;
}

}  // namespace

bool EncodeText(std::u16string_view text, TextEncoding encoding, std::string* bytes, char32_t* unencodable) {
    bytes->clear();
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t units = 0;
        bool whole = false;
        const char32_t c = CodePointAt(text, i, &units, &whole);
        if (!whole) {
            *unencodable = c;
            return false;
        }
        switch (encoding) {
        case TextEncoding::Utf8:
            PutUtf8(c, out);
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            for (size_t j = 0; j < units; ++j) PutUnit(text[i + j], encoding == TextEncoding::Utf16Be, out);
            break;
        case TextEncoding::Gbk:
            break;
        }
        i += units;
    }
    if (encoding == TextEncoding::Gbk) {
        size_t failedAt = 0;
        if (!GbkFromUtf16(text, &out, &failedAt)) {
            size_t units = 0;
            bool whole = false;
            *unencodable = CodePointAt(text, failedAt, &units, &whole);
            return false;
        }
    }
    *bytes = std::move(out);
    return true;
}

std::u16string DecodeText(const unsigned char* data, size_t size, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return DecodeUtf8(data, size);
    case TextEncoding::Utf16Le:
        return DecodeUtf16(data, size, false);
    case TextEncoding::Utf16Be:
        return DecodeUtf16(data, size, true);
    case TextEncoding::Gbk:
        break;
    }
    return GbkToUtf16(data, size);
}
