// 简繁转换: the samples against Debian's `opencc` command, a long text against its lines, the characters
// OpenCC cannot read passed round it, and one converter shared by several threads.
#include "runtime/ChineseConversion.h"

#include "tests/common/ChineseSamples.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Converts UTF-16 to UTF-8 so that results can be printed and passed to the opencc command. A high
// surrogate is joined with the unit after it into one code point, while a low surrogate met alone
// is written as a three-byte sequence like any other unit below 0x10000.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Worked example for U+20000, stored as D840 DC00: 0x10000 + (0x40 << 10) + 0 = 0x20000,
        // which the last branch writes as F0 A0 80 80.
        if (c >= 0xD800 && c < 0xDC00) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return out;
}

// Every line, the last one included, is followed by a line feed, so the joined text always ends in
// "\n" unless there are no lines.
std::string Joined(const std::vector<std::u16string>& lines) {
    std::string text;
    for (const auto& line : lines) text += Utf8(line) + "\n";
    return text;
}

// What Debian's opencc command makes of text with the configuration config.
std::string DebianOpencc(const std::string& config, const std::string& text) {
    // The folder holds both the input and the output file for a single run of the command.
    TempFolder folder;
    const std::string in = folder.Path("in.txt"), out = folder.Path("out.txt");
    std::ofstream(in, std::ios::binary) << text;
    // The config name gets ".json" appended, so "s2twp" becomes "s2twp.json". Both paths are
    // single-quoted so the shell keeps each one as a single argument.
    const std::string command = "opencc -c " + config + ".json -i '" + in + "' -o '" + out + "'";
    // On a nonzero exit a failure is recorded and an empty string is returned, so the caller's
    // comparison fails as well.
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "`" << command << "` failed: is Debian's opencc package installed (scripts/lib.sh)?";
        return {};
    }
    std::ostringstream converted;
    // Reads the whole output file through its stream buffer, with no change to the bytes.
    converted << std::ifstream(out, std::ios::binary).rdbuf();
    return converted.str();
}

// Records a failure when the converter is null, but still returns it to the caller.
std::unique_ptr<const ChineseConverter> Made(ChineseConversion kind) {
    std::unique_ptr<const ChineseConverter> converter = MakeChineseConverter(kind);
    EXPECT_NE(converter, nullptr);
    return converter;
}

TEST(ChineseConversion, SamplesConvertAsDebiansOpenccDoes) {
    // The two phrases every reader checks first.
    EXPECT_EQ(Made(ChineseConversion::SimplifiedToTraditional)->Convert(u"头发"), u"頭髮");
    EXPECT_EQ(Made(ChineseConversion::SimplifiedToTraditional)->Convert(u"发展"), u"發展");
    // For each configuration, Debian's command and this converter are checked against the same
    // expected lines.
    for (const ChineseSampleCase& sample : kChineseSampleCases) {
        SCOPED_TRACE(sample.config);
        // The command converts all the sample lines as one text, each line ended by a line feed.
        EXPECT_EQ(DebianOpencc(sample.config, Joined(kChineseSampleLines)), Joined(sample.expected));
        const auto converter = Made(sample.kind);
        // Here each line is converted alone. The results are compared as UTF-8 so that a mismatch
        // prints readable text.
        for (size_t i = 0; i < kChineseSampleLines.size(); ++i)
            EXPECT_EQ(Utf8(converter->Convert(kChineseSampleLines[i])), Utf8(sample.expected[i])) << "line " << i;
    }
}

// Long enough to be converted in several pieces.
constexpr size_t kLongTextLines = 8000;

TEST(ChineseConversion, ALongTextConvertsAsItsLines) {
    for (const ChineseSampleCase& sample : kChineseSampleCases) {
        SCOPED_TRACE(sample.config);
        const std::u16string text = ChineseSampleText(kChineseSampleLines, kLongTextLines);
        const std::u16string converted = Made(sample.kind)->Convert(text);
        // EXPECT_TRUE is used instead of EXPECT_EQ, so a failure does not print the whole long
        // text.
        EXPECT_TRUE(converted == ChineseSampleText(sample.expected, kLongTextLines));
    }
    // Debian's command on the same text, CR LF and all.
    const std::u16string text = ChineseSampleText(kChineseSampleLines, kLongTextLines);
    // The opencc side receives the same UTF-16 text after conversion to UTF-8.
    EXPECT_TRUE(Utf8(Made(ChineseConversion::SimplifiedToTaiwan)->Convert(text)) == DebianOpencc("s2twp", Utf8(text)));
}

TEST(ChineseConversion, LineEndsNulAndLoneSurrogatesStayAndCutPhrases) {
    struct Case {
        std::u16string_view text, expected;
    };
    const Case cases[] = {
        {u""sv, u""sv},
        {u"头发\r\n发展\n"sv, u"頭髮\r\n發展\n"sv},
        {u"头\r\n发"sv, u"頭\r\n發"sv},  // a phrase cut by a line end is two characters
        {u"头\n发"sv, u"頭\n發"sv},
        {u"头发\0发展\0"sv, u"頭髮\0發展\0"sv},
        {u"头\0发"sv, u"頭\0發"sv},
        {u"头\xD800发"sv, u"頭\xD800發"sv},  // a high surrogate with no low one
        {u"头\xDC00发"sv, u"頭\xDC00發"sv},  // a low surrogate alone
        {u"发\xD800"sv, u"發\xD800"sv},      // a high surrogate last
        {u"\xD840\xDC00头发"sv, u"\xD840\xDC00頭髮"sv},  // a pair: U+20000
    };
    // A single converter is used for every case, so no case depends on a fresh converter.
    const auto converter = Made(ChineseConversion::SimplifiedToTraditional);
    for (const Case& c : cases) {
        // The message shows the case's first two code units as UTF-8 so the failing case can be
        // identified.
        EXPECT_TRUE(converter->Convert(c.text) == c.expected) << Utf8(c.text.substr(0, 2));
    }
}

TEST(ChineseConversion, OneConverterServesSeveralThreads) {
    const ChineseSampleCase& sample = kChineseSampleCases.front();
    const auto converter = Made(sample.kind);
    const std::u16string text = ChineseSampleText(kChineseSampleLines, 4000);
    const std::u16string expected = ChineseSampleText(sample.expected, 4000);
    // Each thread owns one slot, so no two threads write the same int.
    std::vector<int> right(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < right.size(); ++t) {
        // The thread index t is captured by value, because the loop variable changes before the
        // thread runs.
        threads.emplace_back([&, t] {
            // The comparison adds 1 for each of the three conversions that match.
            for (int i = 0; i < 3; ++i) right[t] += converter->Convert(text) == expected;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(right, std::vector<int>(4, 3));
}

TEST(ChineseConversion, NoneMakesNoConverter) {
    // Asking for no conversion yields no converter at all.
    EXPECT_EQ(MakeChineseConverter(ChineseConversion::None), nullptr);
}

}  // namespace
