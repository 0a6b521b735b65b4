#include "runtime/HeadingPattern.h"

namespace {

// The characters of a number, every kind together.
constexpr std::u16string_view kNumeral = u"[0-9０-９零〇一二两三四五六七八九十百千万亿壹贰叁肆伍陆柒捌玖拾佰仟萬兩]+";
// Any run of blanks, half or full width, possibly none.
constexpr std::u16string_view kBlanks = u"[ \\t\\x{3000}]*";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

bool IsAsciiAlphanumeric(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

std::u16string HeadingPatternRegex(std::u16string_view pattern) {
    // Multiline: ^ and $ are the ends of each line, so a text of many lines works too.
    std::u16string regex = u"(?m)^";
    regex += kBlanks;
    bool numbered = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'#') {
            regex += numbered ? u"(?:" : u"(?<" + std::u16string(kHeadingNumberGroup) + u">";
            regex += kNumeral;
            regex += u')';
            numbered = true;
        } else if (c == u'*') {
            // "." stops at the line's end: the text stays on the line.
            regex += u".*";
        } else if (IsBlank(c)) {
            while (i + 1 < pattern.size() && IsBlank(pattern[i + 1])) ++i;
            regex += kBlanks;
        } else if (c < 0x80 && !IsAsciiAlphanumeric(c)) {
            // A backslash before any ASCII character that is neither letter nor digit takes away
            // whatever it means in a regular expression, and a literal one needs it.
            regex += u'\\';
            regex += c;
        } else {
            regex += c;
        }
    }
    regex += kBlanks;
    regex += u'$';
    return regex;
}
