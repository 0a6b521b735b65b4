#include "runtime/ChapterHeadings.h"

#include "runtime/EncodingForm.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Stands for a run of bytes that is no one character of UTF-16.
constexpr char32_t kOther = 0xFFFD;

// The one character a decoded character is, or kOther.
char32_t OneCharacter(const std::u16string& units) {
    if (units.size() == 1) return units[0];
    if (units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 && units[1] <= 0xDFFF)
        return 0x10000 + ((char32_t{units[0]} - 0xD800) << 10) + (char32_t{units[1]} - 0xDC00);
    return kOther;
}

// Walks the characters of one line, its line-break characters left out.
class LineCharacters {
public:
    LineCharacters(const EncodingForm& form, const unsigned char* line, size_t length)
        : form_(form), line_(line), length_(length) {
        const std::string_view cr = form_.carriageReturn;
        if (length_ >= cr.size() && length_ % cr.size() == 0 &&
            std::memcmp(line_ + length_ - cr.size(), cr.data(), cr.size()) == 0)
            length_ -= cr.size();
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
        const int length = form_.characterLength(line_ + at, length_ - at);
        return {OneCharacter(form_.decodeEach(line_ + at, static_cast<size_t>(length))), length};
    }

    const EncodingForm& form_;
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

// The characters a heading may begin with after its blanks (第, 序, 楔, 引, 尾, 后, 番, C or c) in one
// encoding, and their first bytes.
struct HeadingStarts {
    std::array<std::string, 9> characters;
    std::array<bool, 256> firstBytes{};
};

const HeadingStarts& HeadingStartsIn(TextEncoding encoding) {
    // Made once, each character encoded as the encoding's form says; read only after.
    static const std::array<HeadingStarts, std::size(kTextEncodings)> starts = [] {
        std::array<HeadingStarts, std::size(kTextEncodings)> made;
        for (const TextEncoding e : kTextEncodings) {
            HeadingStarts& in = made[static_cast<size_t>(e)];
            size_t k = 0;
            for (const char16_t c : std::u16string_view(u"第序楔引尾后番Cc")) {
                size_t failedAt = 0;
                FormOf(e).encode(std::u16string_view(&c, 1), &in.characters[k], &failedAt);
                in.firstBytes[static_cast<unsigned char>(in.characters[k][0])] = true;
                ++k;
            }
        }
        return made;
    }();
    return starts[static_cast<size_t>(encoding)];
}

// Whether the first character after the blanks may begin a heading, told from the bytes: most lines
// of a novel are turned away here, quickly, before any decoding.
bool MayBeginHeading(const EncodingForm& form, const HeadingStarts& starts, const unsigned char* t, size_t length) {
    const size_t i = BlankPrefix(form, t, length);
    if (i >= length || !starts.firstBytes[t[i]]) return false;
    for (const std::string& c : starts.characters)
        if (encoding_form_detail::StartsWith(t + i, length - i, c)) return true;
    return false;
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r' || c == u'\n'; }

}  // namespace

bool IsChapterHeading(TextEncoding encoding, const unsigned char* line, size_t length) {
    // Two more bytes for UTF-16's carriage return.
    if (length > kHeadingMaxBytes + 2) return false;
    const EncodingForm& form = FormOf(encoding);
    if (!MayBeginHeading(form, HeadingStartsIn(encoding), line, length)) return false;
    LineCharacters characters(form, line, length);
    while (IsBlank(characters.Peek())) characters.Skip();
    return HeadingFollows(characters) && characters.CountAll() <= kHeadingMaxCharacters;
}

std::u16string ChapterHeadingText(TextEncoding encoding, const unsigned char* line, size_t length) {
    const std::u16string text = FormOf(encoding).decodeEach(line, length);
    const auto first = std::find_if_not(text.begin(), text.end(), IsTrimmed);
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsTrimmed).base();
    return std::u16string(first, last);
}
