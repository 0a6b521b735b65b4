// The piece-size box's reading of a number (ToNumber, then PieceSizeFromKb) against a reference: the
// text is normalised (full-width forms of GBK row 0xA3 to ASCII, the full-width space to a blank,
// anything else that cannot be part of a decimal number to the end of the text) and read by strtod.
//
// Input: the text as GBK bytes. The box holds UTF-16, so ToNumber reads the bytes as code page 936
// decodes them, while the reference reads the bytes themselves: the full-width forms are told apart
// from everything else twice, independently.
#include "runtime/Split.h"
#include "runtime/TextOps.h"
#include "runtime/Transcode.h"
#include "tests/fuzz/common/FuzzCheck.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// The text as ASCII up to the first character that no decimal number holds: strtod must not see hex
// forms, infinities or NaNs, which the box does not read.
std::string Normalised(const std::string& text) {
    std::string ascii;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char c = 0;
        size_t length = 1;
        if (b < 0x80) {
            c = static_cast<char>(b);
        } else if (i + 1 < text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            length = 2;
            if (b == 0xA3 && second >= 0xA1 && second <= 0xFE) c = static_cast<char>(second - 0x80);
            if (b == 0xA1 && second == 0xA1) c = ' ';
        }
        if (c == 0 || std::string(" \t\n\v\f\r+-.0123456789eE").find(c) == std::string::npos) break;
        ascii += c;
        i += length;
    }
    return ascii;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double read = ToNumber(DecodeText(data, size, TextEncoding::Gbk));
    const std::string ascii = Normalised(text);
    const double expected = std::strtod(ascii.c_str(), nullptr);

    if (std::fabs(expected) < DBL_MIN) {
        // Below the normal range a reading may give the subnormal or zero; either is no piece size.
        FUZZ_CHECK(std::fabs(read) < DBL_MIN);
        FUZZ_CHECK(std::signbit(read) == std::signbit(expected));
    } else {
        FUZZ_CHECK(read == expected);
    }

    // The size in bytes: the largest whole number of bytes in that many KB, at least one.
    const std::optional<int64_t> bytes = PieceSizeFromKb(read);
    const long double exact = static_cast<long double>(read) * 1024.0L;
    if (!(exact >= 1.0L)) {
        FUZZ_CHECK(!bytes.has_value());
    } else {
        FUZZ_CHECK(bytes.has_value());
        if (exact < 9.0e18L) {
            FUZZ_CHECK(static_cast<long double>(*bytes) == std::floor(exact));
        } else {
            // Beyond any file's length: kept inside int64, and still beyond every file.
            FUZZ_CHECK(*bytes >= 9'000'000'000'000'000'000);
        }
    }
    return 0;
}
