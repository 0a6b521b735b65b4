// Chapter-heading recognition on any line: no read outside the line (each is given in a buffer of
// exactly its size), a line of more than 50 characters is never a heading, and a line means the same
// in every encoding: the same characters written in UTF-8, UTF-16 LE and BE and (when they all have a
// GBK form, written by iconv) GBK are all headings or none, with the same heading text.
//
// Input: the line's bytes, tried as they are in each encoding, then read as UTF-8 for its characters.
#include "runtime/ChapterHeadings.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/ReferenceText.h"

#include <iconv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TextEncoding kEncodings[] = {TextEncoding::Gbk, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                       TextEncoding::Utf16Be};

struct Verdict {
    bool heading = false;
    std::u16string text;
};

Verdict Judge(TextEncoding encoding, const std::string& line) {
    // A buffer of exactly the line's size, so that AddressSanitizer sees any read past it.
    const std::unique_ptr<unsigned char[]> exact(new unsigned char[line.size()]);
    std::memcpy(exact.get(), line.data(), line.size());
    return {IsChapterHeading(encoding, exact.get(), line.size()),
            ChapterHeadingText(encoding, exact.get(), line.size())};
}

// The line's characters, its carriage return before the line feed not counted.
size_t CharacterCount(TextEncoding encoding, const std::string& line) {
    const std::vector<RefChar> characters = ReadCharacters(encoding, line);
    return characters.size() - (!characters.empty() && characters.back().code == '\r' ? 1 : 0);
}

// The text in code page 936 by the C library's own table; false when a character has no form there.
bool ToGbk(const std::string& utf8, std::string* gbk) {
    const iconv_t converter = iconv_open("CP936", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = utf8;
    gbk->assign(in.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = gbk->data();
    size_t inLeft = in.size(), outLeft = gbk->size();
    const bool converted = iconv(converter, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    gbk->resize(gbk->size() - outLeft);
    return converted && inLeft == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const TextEncoding encoding : kEncodings) {
        const Verdict verdict = Judge(encoding, bytes);
        if (CharacterCount(encoding, bytes) > kHeadingMaxCharacters) FUZZ_CHECK(!verdict.heading);
    }

    // The line's valid characters (no line feed: a line ends there), written in each encoding.
    std::vector<char32_t> codes;
    for (const RefChar& c : ReadCharacters(TextEncoding::Utf8, bytes))
        if (c.valid() && c.code != '\n') codes.push_back(static_cast<char32_t>(c.code));
    std::string written[4];
    for (size_t e = 1; e < 4; ++e)
        for (const char32_t code : codes) written[e] += WriteCodePoint(kEncodings[e], code);
    const bool hasGbk = ToGbk(written[1], &written[0]);
    const Verdict reference = Judge(TextEncoding::Utf8, written[1]);
    for (size_t e = hasGbk ? 0 : 2; e < 4; ++e) {
        const Verdict verdict = Judge(kEncodings[e], written[e]);
        FUZZ_CHECK(verdict.heading == reference.heading);
        FUZZ_CHECK(verdict.text == reference.text);
    }
    return 0;
}
