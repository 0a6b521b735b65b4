#pragma once
// GBK bytes for the tests' fixtures. The sources and their narrow literals are UTF-8, so a GBK text
// is written as the characters it holds and encoded here, through the program's own code page 936
// (the same on Windows and natively). Fails the test when a character has no GBK form.

#include "runtime/Transcode.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

inline std::string Gbk(std::u16string_view text) {
    std::string bytes;
    char32_t unencodable = 0;
    EXPECT_TRUE(EncodeText(text, TextEncoding::Gbk, &bytes, &unencodable))
        << "no GBK form for U+" << std::hex << static_cast<uint32_t>(unencodable);
    return bytes;
}
