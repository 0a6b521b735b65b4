// GBK natively against Windows' code page 936 as dumped under Wine (tests/Cp936Decoding.h, itself
// checked against Windows by tests/win/app/Cp936Test.cpp): every byte and pair decodes as there, alone
// and in one text, every unit encodes as there, and a heading holding a character of a user-defined
// area names its piece as on Windows.
#include "runtime/ChapterHeadings.h"
#include "runtime/Split.h"
#include "runtime/Transcode.h"
#include "tests/Cp936Checks.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kShownFailures = 10;

std::u16string Decode(const std::string& bytes) {
    return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), TextEncoding::Gbk);
}

TEST(GbkCodec, EveryByteAndPairDecodesAsOnWindows) { ExpectEveryCp936CaseDecodes(Decode); }

TEST(GbkCodec, InputsOneAfterAnotherDecodeAsEachAlone) { ExpectCp936CasesInOneTextDecode(Decode); }

TEST(GbkCodec, TextsDecodeAsOnWindows) {
    for (const Cp936Example& e : Cp936Examples()) EXPECT_EQ(Decode(e.bytes), e.units) << e.what;
}

// Runs of two-byte characters are decoded many at a time: long texts of them, broken by ASCII, by the
// single bytes 0x80 and 0xFF, by a lead byte before a zero byte and by pairs that are no character, and
// ending on a lone lead byte, decode as their characters one by one, at every offset.
TEST(GbkCodec, LongRunsDecodeAsTheirCharactersOneByOne) {
    const std::string pieces[] = {"\xB0\xA1", "\xD6\xD0", "\xA1\xA1", "\xFE\xFE", "\x81\x40", "\xAA\xA1",
                                  "a",        "\x80",     "\xFF",     "\x81",     "\xC4\x41", "\xFF\xFF"};
    // Each character alone, as the code page has it; a lead byte before a zero byte stands alone.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        std::u16string expected;
        const size_t length = 1 + round % 90;
        for (size_t k = 0; k < length; ++k) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Mostly characters of two bytes, so that long runs of them form.
            const size_t pick = state % 16 < 11 ? state % 3 : state % std::size(pieces);
            std::string piece = pieces[pick];
            if (piece == "\x81") piece += '\0';  // a lead byte before a zero byte
            text += piece;
            expected += Decode(piece);
        }
        // A lone lead byte at the end, every other round.
        if (round % 2) {
            text += "\xB0";
            expected += u'?';
        }
        EXPECT_EQ(Decode(text), expected) << "round " << round;
    }
}

// Private-use characters of the user-defined areas go back to their bytes; what Windows cannot encode
// is refused here too, with the character named.
TEST(GbkCodec, EveryUnitEncodesAsOnWindows) {
    const std::vector<std::string> encodings = Cp936Encodings(Cp936Cases());
    int wrong = 0;
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        std::string bytes;
        char32_t unencodable = 0;
        const bool encoded =
            EncodeText(std::u16string(1, static_cast<char16_t>(unit)), TextEncoding::Gbk, &bytes, &unencodable);
        const bool right = encodings[unit].empty() ? !encoded && unencodable == unit && bytes.empty()
                                                   : encoded && bytes == encodings[unit];
        if (!right && ++wrong <= kShownFailures)
            ADD_FAILURE() << "unit " << std::hex << static_cast<unsigned>(unit) << ": encoded "
                          << Cp936Describe(bytes, u"") << ", Windows " << Cp936Describe(encodings[unit], u"");
    }
    EXPECT_EQ(wrong, 0);
}

TEST(GbkCodec, TheFirstCharacterWithoutBytesIsNamed) {
    const struct {
        std::u16string text;
        char32_t unencodable;
    } cases[] = {
        {u"第\uE35F章\uAC00\u4E00", 0xAC00},
        {u"\uE000\uF8F5€\U0001F600", 0x1F600},
        {u"\uE765\uE766\uF8F6", 0xF8F6},
    };
    for (const auto& c : cases) {
        std::string bytes = "left over";
        char32_t unencodable = 0;
        EXPECT_FALSE(EncodeText(c.text, TextEncoding::Gbk, &bytes, &unencodable));
        EXPECT_EQ(unencodable, c.unencodable);
        EXPECT_TRUE(bytes.empty());
    }
}

// The heading 第一章, a space, FB B2 (U+E35F on Windows) and 坏敝: the piece's name holds the
// heading as code page 936 decodes it, the private-use character included.
TEST(GbkCodec, AHeadingWithAUserDefinedCharacterNamesItsPieceAsOnWindows) {
    const std::string heading = "\xB5\xDA\xD2\xBB\xD5\xC2 \xFB\xB2\xBB\xB5\xB1\xD6";
    const auto* line = reinterpret_cast<const unsigned char*>(heading.data());
    ASSERT_TRUE(IsChapterHeading(TextEncoding::Gbk, line, heading.size()));
    EXPECT_EQ(ChapterHeadingText(TextEncoding::Gbk, line, heading.size()), u"第一章 \uE35F坏敝");

    const TempFolder folder;
    const std::string text = heading + "\n\xD5\xFD\xCE\xC4\n";
    folder.Put("book.txt", text);
    const SplitSource source{.path = folder.Path("book.txt"),
                             .encoding = {.encoding = TextEncoding::Gbk},
                             .size = static_cast<int64_t>(text.size())};
    SplitPlan plan;
    SystemError error = 0;
    ASSERT_TRUE(PlanSplit(source, 1024, &plan, &error,
                          {.mode = SplitMode::OneChapterEach, .naming = PieceNaming::NumberAndHeading}));
    ASSERT_EQ(plan.count, 1);
    const TempFolder out;
    ASSERT_EQ(WritePieces(plan, out.path(), u"p").written, 1);
    EXPECT_EQ(out.Get("p_01_第一章 \uE35F坏敝.txt"), text);
}

}  // namespace
