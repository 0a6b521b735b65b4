// Windows' code page 936 against its dump (tests/Cp936Decoding.h), which the portable codec is held to
// natively: every byte and byte pair decodes as written there, alone and one after another in a single
// text, and every unit encodes back to the one input that decodes to it, the others to nothing; a heading
// holding a private-use character of a user-defined area names its piece with its own bytes.
#include "runtime/ChapterHeadings.h"
#include "runtime/Split.h"
#include "runtime/WideText.h"
#include "tests/Cp936Checks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr UINT kGbk = 936;
constexpr int kShownFailures = 10;

std::u16string Decode(const std::string& bytes) {
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(kGbk, 0, bytes.data(), size, nullptr, 0);
    std::u16string units(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(kGbk, 0, bytes.data(), size, reinterpret_cast<wchar_t*>(units.data()), n);
    return units;
}

// The unit's bytes, or "" when it has none: without best-fit look-alikes, Windows then puts its default
// character and says so.
std::string Encode(char16_t unit) {
    const auto* wide = reinterpret_cast<const wchar_t*>(&unit);
    char bytes[4];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, 1, bytes, sizeof bytes, nullptr, &usedDefault);
    return n <= 0 || usedDefault ? std::string() : std::string(bytes, static_cast<size_t>(n));
}

TEST(Cp936, EveryByteAndPairDecodesAsTheDumpSays) { ExpectEveryCp936CaseDecodes(Decode); }

// What a pair decodes to does not hang on what came before it: a lead byte followed by a zero byte
// leaves the zero byte, and every other pair takes both its bytes. A lead byte alone is left out, as it
// would take the next input's first byte.
TEST(Cp936, InputsOneAfterAnotherDecodeAsEachAlone) { ExpectCp936CasesInOneTextDecode(Decode); }

TEST(Cp936, TextsDecodeAsTheDumpSays) {
    for (const Cp936Example& e : Cp936Examples()) EXPECT_EQ(Decode(e.bytes), e.units) << e.what;
}

// The heading 第一章, a space, FB B2 and 坏敝 names its piece as Windows reads those bytes: FB B2 is a
// private-use character of code page 936.
TEST(Cp936, AHeadingWithAUserDefinedCharacterNamesItsPieceAsWindowsReadsIt) {
    const std::string heading = "\xB5\xDA\xD2\xBB\xD5\xC2 \xFB\xB2\xBB\xB5\xB1\xD6";
    wchar_t expected[16] = {};
    ASSERT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, heading.data(), static_cast<int>(heading.size()), expected,
                                  16),
              7);
    const auto* line = reinterpret_cast<const unsigned char*>(heading.data());
    EXPECT_EQ(Wide(HeadingFileName(ChapterHeadingText(TextEncoding::Gbk, line, heading.size()))), std::wstring(expected));
}

TEST(Cp936, EveryUnitEncodesToTheInputThatDecodesToIt) {
    const std::vector<std::string> encodings = Cp936Encodings(Cp936Cases());
    int wrong = 0;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const std::string bytes = Encode(static_cast<char16_t>(unit));
        if (bytes != encodings[unit] && ++wrong <= kShownFailures) {
            ADD_FAILURE() << L"unit " << std::hex << static_cast<unsigned>(unit) << L": Windows "
                          << Cp936Describe(bytes, u"") << L", dump " << Cp936Describe(encodings[unit], u"");
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
