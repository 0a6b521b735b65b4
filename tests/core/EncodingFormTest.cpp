// The table of what each encoding looks like, checked against iconv's encoding of the same characters:
// the byte-order mark, the line feed and the blanks are the bytes iconv gives them, line feeds are found
// where iconv put them (a lone CR or a character holding the byte 0x0A is none), blanks are skipped
// whole, and every boundary found is one between two characters as iconv encoded them one at a time.
#include "runtime/EncodingForm.h"

#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Encoding {
    const char* iconvName;
    TextEncoding encoding;
    bool hasBom;
};

const Encoding kEncodings[] = {
    {"GB18030", TextEncoding::Gbk, false},
    {"UTF-8", TextEncoding::Utf8, true},
    {"UTF-16LE", TextEncoding::Utf16Le, true},
    {"UTF-16BE", TextEncoding::Utf16Be, true},
};

// Offsets at which a character begins, each character encoded alone.
std::vector<size_t> Boundaries(const std::u32string& text, const char* iconvName) {
    std::vector<size_t> at{0};
    for (const char32_t c : text) at.push_back(at.back() + EncodeAs(std::u32string(1, c), iconvName).size());
    return at;
}

bool Contains(const std::vector<size_t>& offsets, size_t offset) {
    for (const size_t o : offsets)
        if (o == offset) return true;
    return false;
}

TEST(EncodingForm, MarkLineFeedAndBlanksAreTheBytesIconvGivesThem) {
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.iconvName);
        const EncodingForm& form = FormOf(e.encoding);
        EXPECT_EQ(std::string(form.bom), e.hasBom ? EncodeAs(U"\uFEFF", e.iconvName) : "");
        EXPECT_EQ(std::string(form.lineFeed), EncodeAs(U"\n", e.iconvName));
        EXPECT_EQ(static_cast<size_t>(form.unit), EncodeAs(U"a", e.iconvName).size());
        const std::u32string blanks[] = {U" ", U"\t", U"\u3000", U"\r"};
        ASSERT_EQ(form.blanks.size(), std::size(blanks));
        for (size_t i = 0; i < form.blanks.size(); ++i)
            EXPECT_EQ(std::string(form.blanks[i]), EncodeAs(blanks[i], e.iconvName)) << i;
    }
}

TEST(EncodingForm, LineFeedsEndLinesAndNothingElseDoes) {
    // CR LF, LF, a lone CR inside a line, and characters holding the byte 0x0A in UTF-16: 上 is U+4E0A,
    // ਀ U+0A00.
    const std::u32string lines[] = {U"第一章\r\n", U"上\u0A00\r上\n", U"a\r\r\n", U"\n", U"末行\r"};
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.iconvName);
        const EncodingForm& form = FormOf(e.encoding);
        std::u32string whole;
        std::vector<size_t> ends;
        for (const std::u32string& line : lines) {
            whole += line;
            ends.push_back(EncodeAs(whole, e.iconvName).size());
        }
        const std::string bytes = EncodeAs(whole, e.iconvName);
        const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
        size_t from = 0;
        for (size_t i = 0; i + 1 < ends.size(); ++i) {
            const size_t end = LineFeedEnd(form, text, from, bytes.size());
            EXPECT_EQ(end, ends[i]) << "line " << i;
            from = end;
        }
        // The last line ends in a lone CR: no line feed.
        EXPECT_EQ(LineFeedEnd(form, text, from, bytes.size()), SIZE_MAX);
    }
}

TEST(EncodingForm, BlankPrefixTakesWholeBlanksOnly) {
    struct Case {
        const char* what;
        std::u32string blanks;
        std::u32string rest;
    };
    // 啊 is B0 A1 in GBK and 衡 E8 A1 A1 in UTF-8: neither holds a full-width space.
    const Case cases[] = {
        {"every blank", U" \t\u3000\r \u3000", U"第一章"},
        {"a lone CR", U"\r ", U"x"},
        {"none", U"", U"啊\u3000"},
        {"a character ending like a full-width space", U"\u3000", U"衡 "},
        {"nothing else", U" \r\u3000", U""},
    };
    for (const Encoding& e : kEncodings) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.iconvName) + ": " + c.what);
            const std::string blanks = EncodeAs(c.blanks, e.iconvName);
            const std::string bytes = blanks + EncodeAs(c.rest, e.iconvName);
            const size_t prefix = BlankPrefix(FormOf(e.encoding), reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size());
            EXPECT_EQ(prefix, blanks.size());
        }
    }
}

TEST(EncodingForm, EveryCertainBoundaryBeginsACharacter) {
    // One-, two-, three- and four-byte characters, ASCII among them, and bytes below 0x30 only where
    // ASCII stands.
    const std::u32string text = U"天下大势，分久必合。\U00020000a0𠀀€ਊ\r\n上乗丄中文Chapter 1";
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(e.iconvName);
        const EncodingForm& form = FormOf(e.encoding);
        const std::string bytes = EncodeAs(text, e.iconvName);
        const std::vector<size_t> boundaries = Boundaries(text, e.iconvName);
        ASSERT_EQ(boundaries.back(), bytes.size());
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        size_t found = 0;
        for (size_t from = 0; from < bytes.size(); from += static_cast<size_t>(form.unit)) {
            const size_t at = from + CertainBoundary(form, data + from, bytes.size() - from);
            EXPECT_TRUE(Contains(boundaries, at)) << "from " << from << " found " << at;
            EXPECT_GE(at, from);
            if (at == from) ++found;
        }
        // In UTF-8 and UTF-16 every character's start is certain; in GBK only where a byte below 0x30 is
        // (no byte of a longer character is).
        size_t certain = text.size();
        if (e.encoding == TextEncoding::Gbk) {
            certain = 0;
            for (const char32_t c : text) certain += c < 0x30 ? 1 : 0;
        }
        EXPECT_EQ(found, certain);
    }
}

}  // namespace
