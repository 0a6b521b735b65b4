#pragma once
// UTF-8 bytes of characters, appended: the one encoder the file encodings, the books and the 简繁
// dictionaries' keys share. Portable.

#include <string>
#include <string_view>

inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Writes the UTF-8 bytes of a UTF-16 text whose high surrogates are each followed by their low half
// (the caller checks that) from to on, at most three bytes a unit; returns the end of what it wrote.
inline char* WriteUtf8(char* to, std::u16string_view text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
            continue;
        }
        if (c < 0x800) {
            *to++ = static_cast<char>(0xC0 | (c >> 6));
        } else {
            if (c >= 0xD800 && c < 0xDC00) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
                *to++ = static_cast<char>(0xF0 | (c >> 18));
                *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            } else {
                *to++ = static_cast<char>(0xE0 | (c >> 12));
            }
            *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

inline void AppendUtf8(std::string& out, std::u16string_view text) {
    const size_t at = out.size();
    out.resize(at + text.size() * 3);
    out.resize(static_cast<size_t>(WriteUtf8(out.data() + at, text) - out.data()));
}
