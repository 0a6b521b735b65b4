#pragma once
// An independent encoder for the tests: the C library's iconv turns a Unicode text into the bytes of
// another encoding, so that expected bytes never come from the code under test.

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

// The text in the named iconv encoding ("GB18030", "UTF-8", "UTF-16LE", ...). Fails the test when a
// character has no form there.
inline std::string EncodeAs(const std::u32string& text, const char* encoding) {
    iconv_t cd = iconv_open(encoding, "UTF-32LE");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << encoding;
    std::string in(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char32_t));
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<size_t>(-1)) << "no " << encoding << " form";
    out.resize(out.size() - outLeft);
    return out;
}

// A UTF-16 text in UTF-8, as native paths hold names. Fails the test on half of a surrogate pair.
inline std::string Utf8(const std::u16string& text) {
    std::u32string code;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pair =
            c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        EXPECT_FALSE(!pair && c >= 0xD800 && c <= 0xDFFF) << "half of a pair at " << i;
        code += pair ? 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00) : c;
    }
    return EncodeAs(code, "UTF-8");
}

// True when bytes are a whole, valid text in the named encoding.
inline bool DecodesAs(const std::string& bytes, const char* encoding) {
    iconv_t cd = iconv_open("UTF-32LE", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = bytes;
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return done != static_cast<size_t>(-1) && inLeft == 0;
}
