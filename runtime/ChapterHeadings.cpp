#include "runtime/ChapterHeadings.h"

#include "runtime/EncodingForm.h"
#include "runtime/Transcode.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Stands for every character a heading cannot begin with that this file does not tell apart.
constexpr char32_t kOther = 0xFFFD;

// The GBK codes of the characters headings are made of, in the order of the codes. GBK is not decoded here beyond them: a line
// is a heading or not by these characters alone.
constexpr std::pair<unsigned, char32_t> kGbkCharacters[] = {
    {0xA1A1, U'　'}, {0xA996, U'〇'}, {0xB0CB, U'八'}, {0xB0D9, U'百'}, {0xB2BF, U'部'}, {0xB5DA, U'第'},
    {0xB6FE, U'二'}, {0xB7AC, U'番'}, {0xBAF3, U'后'}, {0xBBD8, U'回'}, {0xBCAF, U'集'}, {0xBCC7, U'记'},
    {0xBDDA, U'节'}, {0xBEC5, U'九'}, {0xBEED, U'卷'}, {0xC1BD, U'两'}, {0xC1E3, U'零'}, {0xC1F9, U'六'},
    {0xC6AA, U'篇'}, {0xC6DF, U'七'}, {0xC7A7, U'千'}, {0xC8FD, U'三'}, {0xC9F9, U'声'}, {0xCAAE, U'十'},
    {0xCBC4, U'四'}, {0xCDE2, U'外'}, {0xCDF2, U'万'}, {0xCEB2, U'尾'}, {0xCEE5, U'五'}, {0xD0A8, U'楔'},
    {0xD0F2, U'序'}, {0xD2BB, U'一'}, {0xD2FD, U'引'}, {0xD5C2, U'章'}, {0xD7D3, U'子'},
};

// Full-width digits ０-９ are A3B0-A3B9 in GBK, U+FF10-U+FF19 in Unicode.
constexpr unsigned kGbkFullWidthZero = 0xA3B0;

char32_t GbkCharacter(const unsigned char* t, int length) {
    if (length == 1) return t[0] < 0x80 ? t[0] : kOther;
    if (length != 2) return kOther;
    const unsigned code = (t[0] << 8) | t[1];
    if (code >= kGbkFullWidthZero && code <= kGbkFullWidthZero + 9) return U'０' + (code - kGbkFullWidthZero);
    // The table is in the order of the codes.
    const auto* found = std::lower_bound(std::begin(kGbkCharacters), std::end(kGbkCharacters), code,
                                         [](const auto& entry, unsigned key) { return entry.first < key; });
    return found == std::end(kGbkCharacters) || found->first != code ? kOther : found->second;
}

char32_t Utf8Character(const unsigned char* t, int length) {
    if (length == 1) return t[0] < 0x80 ? t[0] : kOther;
    char32_t c = t[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) c = (c << 6) | (t[i] & 0x3F);
    return c;
}

char32_t Utf16Character(TextEncoding encoding, const unsigned char* t, int length) {
    const auto unit = [&](int at) -> char32_t {
        return encoding == TextEncoding::Utf16Le ? t[at] | (t[at + 1] << 8) : (t[at] << 8) | t[at + 1];
    };
    if (length == 2) return unit(0);
    if (length == 4) return 0x10000 + ((unit(0) - 0xD800) << 10) + (unit(2) - 0xDC00);
    return kOther;
}

// Walks the characters of one line, its line-break characters left out.
class LineCharacters {
public:
    LineCharacters(TextEncoding encoding, const unsigned char* line, size_t length)
        : encoding_(encoding), line_(line), length_(length) {
        const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be;
        if (utf16 && length_ >= 2 && length_ % 2 == 0 && Decode(length_ - 2).first == U'\r') {
            length_ -= 2;
        } else if (!utf16 && length_ >= 1 && line_[length_ - 1] == '\r') {
            length_ -= 1;
        }
        current_ = Decode(0);
    }

    bool AtEnd() const { return at_ >= length_; }
    // The current character; 0 at the end.
    char32_t Peek() const { return AtEnd() ? 0 : current_.first; }
    void Skip() {
        if (AtEnd()) return;
        at_ += static_cast<size_t>(current_.second);
        ++counted_;
        if (!AtEnd()) current_ = Decode(at_);
    }
    // Characters of the whole line, its line break not counted; walks to the end.
    size_t CountAll() {
        while (!AtEnd()) Skip();
        return counted_;
    }

private:
    std::pair<char32_t, int> Decode(size_t at) const {
        if (at >= length_) return {0, 0};
        const int length = CharacterLength(encoding_, line_ + at, length_ - at);
        switch (encoding_) {
        case TextEncoding::Gbk:
            return {GbkCharacter(line_ + at, length), length};
        case TextEncoding::Utf8:
            return {Utf8Character(line_ + at, length), length};
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return {Utf16Character(encoding_, line_ + at, length), length};
        }
        return {kOther, 1};
    }

    TextEncoding encoding_;
    const unsigned char* line_;
    size_t length_;
    size_t at_ = 0;
    size_t counted_ = 0;
    std::pair<char32_t, int> current_;
};

// The blanks of EncodingForm.h, decoded.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'　' || c == U'\r'; }

bool IsDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }

bool IsAsciiLetterOrDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool IsOneOf(char32_t c, std::u32string_view set) { return c != 0 && set.find(c) != std::u32string_view::npos; }

// 第 + number + chapter word, with the cursor after 第.
bool NumberedHeadingFollows(LineCharacters& line) {
    int numerals = 0;
    for (; IsDigit(line.Peek()) || IsOneOf(line.Peek(), U"零〇一二三四五六七八九十百千万两"); ++numerals) line.Skip();
    if (numerals == 0 || !IsOneOf(line.Peek(), U"章回节卷集部篇")) return false;
    line.Skip();
    return true;
}

bool WordFollows(LineCharacters& line, std::u32string_view word, bool ignoreAsciiCase) {
    for (const char32_t c : word) {
        char32_t got = line.Peek();
        if (ignoreAsciiCase && got >= U'A' && got <= U'Z') got += U'a' - U'A';
        if (got != c) return false;
        line.Skip();
    }
    return true;
}

// "Chapter", spaces, digits, and no letter or digit after them, with the cursor on the "C".
bool EnglishHeadingFollows(LineCharacters& line) {
    if (!WordFollows(line, U"chapter", true)) return false;
    while (IsBlank(line.Peek())) line.Skip();
    if (!IsDigit(line.Peek())) return false;
    while (IsDigit(line.Peek())) line.Skip();
    return !IsAsciiLetterOrDigit(line.Peek());
}

bool HeadingFollows(LineCharacters& line) {
    const char32_t first = line.Peek();
    if (first == U'第') {
        line.Skip();
        return NumberedHeadingFollows(line);
    }
    if (first == U'C' || first == U'c') return EnglishHeadingFollows(line);
    for (const std::u32string_view name : {U"序章", U"楔子", U"引子", U"尾声", U"后记", U"番外"})
        if (first == name[0]) return WordFollows(line, name, false);
    return false;
}

// Whether the first character after the blanks may begin a heading (第, 序, 楔, 引, 尾, 后, 番, C or c),
// told from the bytes: most lines of a novel are turned away here, quickly, before any decoding.
bool MayBeginHeading(TextEncoding encoding, const unsigned char* t, size_t length) {
    constexpr char32_t kFirst[] = {U'第', U'序', U'楔', U'引', U'尾', U'后', U'番', U'C', U'c'};
    const auto isFirst = [&](char32_t c) { return std::find(std::begin(kFirst), std::end(kFirst), c) != std::end(kFirst); };
    const size_t i = BlankPrefix(FormOf(encoding), t, length);
    switch (encoding) {
    case TextEncoding::Gbk: {
        if (i < length && (t[i] == 'C' || t[i] == 'c')) return true;
        if (i + 1 >= length) return false;
        constexpr unsigned kGbkFirst[] = {0xB5DA, 0xD0F2, 0xD0A8, 0xD2FD, 0xCEB2, 0xBAF3, 0xB7AC};
        const unsigned code = (t[i] << 8) | t[i + 1];
        return std::find(std::begin(kGbkFirst), std::end(kGbkFirst), code) != std::end(kGbkFirst);
    }
    case TextEncoding::Utf8:
        if (i < length && (t[i] == 'C' || t[i] == 'c')) return true;
        // Every other first character takes three bytes.
        return i + 2 < length && (t[i] & 0xF0) == 0xE0 &&
               isFirst(((t[i] & 0x0F) << 12) | ((t[i + 1] & 0x3F) << 6) | (t[i + 2] & 0x3F));
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return i + 1 < length &&
               isFirst(encoding == TextEncoding::Utf16Le ? t[i] | (t[i + 1] << 8) : (t[i] << 8) | t[i + 1]);
    }
    return true;
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r' || c == u'\n'; }

}  // namespace

bool IsChapterHeading(TextEncoding encoding, const unsigned char* line, size_t length) {
    // Two more bytes for UTF-16's carriage return.
    if (length > kHeadingMaxBytes + 2) return false;
    if (!MayBeginHeading(encoding, line, length)) return false;
    LineCharacters characters(encoding, line, length);
    while (IsBlank(characters.Peek())) characters.Skip();
    return HeadingFollows(characters) && characters.CountAll() <= kHeadingMaxCharacters;
}

std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length) {
    std::u16string text;
    if (encoding == TextEncoding::Gbk) {
        // Code page 936 has no four-byte characters of GB18030: each stands as one U+FFFD, not as its
        // bytes taken one by one.
        size_t run = 0;
        for (size_t i = 0; i < length;) {
            const int n = CharacterLength(encoding, line + i, length - i);
            if (n == 4) {
                text += DecodeText(line + run, i - run, encoding);
                text += u'\uFFFD';
                run = i + 4;
            }
            i += static_cast<size_t>(n);
        }
        text += DecodeText(line + run, length - run, encoding);
    } else {
        text = DecodeText(line, length, encoding);
    }
    const auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsTrimmed).base();
    return std::u16string(first, last);
}
