#pragma once
// Independent references for the replace tests: replacing and deleting blank lines on decoded text
// (Unicode code points), so that the expected bytes come from iconv and these few lines, never from
// the byte-level code under test.

#include <cstdint>
#include <string>

namespace reference {

inline char32_t FoldLetter(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// Every occurrence of find, left to right, not overlapping; ASCII letters compare without case.
inline std::u32string Replace(const std::u32string& text, const std::u32string& find, const std::u32string& with,
                              int64_t* count) {
    *count = 0;
    if (find.empty()) return text;
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        bool match = i + find.size() <= text.size();
        for (size_t j = 0; match && j < find.size(); ++j) match = FoldLetter(text[i + j]) == FoldLetter(find[j]);
        if (match) {
            out += with;
            i += find.size();
            ++*count;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Lines (each with its LF, if any) that hold only spaces, U+3000, tabs and carriage returns (a CR
// anywhere is a blank) are left out; a last line without a line break counts when it is not empty.
inline std::u32string DeleteBlankLines(const std::u32string& text, int64_t* count) {
    *count = 0;
    std::u32string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lineFeed = text.find(U'\n', start);
        const size_t end = lineFeed == std::u32string::npos ? text.size() : lineFeed + 1;
        const std::u32string line = text.substr(start, end - start);
        size_t content = line.size();
        if (!line.empty() && line.back() == U'\n') --content;
        const bool blank = line.find_first_not_of(U" \t\u3000\r") >= content;
        if (blank) {
            ++*count;
        } else {
            out += line;
        }
        start = end;
    }
    return out;
}

inline std::u16string Utf16(const std::u32string& text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace reference
