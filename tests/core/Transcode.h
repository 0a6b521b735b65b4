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
