#include "runtime/HeadingRules.h"

#include "runtime/EncodingForm.h"
#include "runtime/HeadingPattern.h"

#include <algorithm>
#include <cstring>
// Every x86-64 processor has SSE2, and the program is built for x86-64 only.
#include <emmintrin.h>
#include <string_view>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r'; }

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Characters, a surrogate pair counting as one.
size_t CharacterCount(std::u16string_view text) {
    size_t count = 0;
    for (const char16_t c : text) count += !(c >= 0xDC00 && c < 0xE000);
    return count;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiAlphanumeric(char16_t c) { return IsAsciiLetter(c) || (c >= u'0' && c <= u'9'); }

// The longest run of characters that every match of the regular expression holds as they are,
// read from its top level (groups and classes skipped); empty when it cannot be told: an alternative
// at the top level, a caseless or extended stretch, a quoted one.
std::u16string RequiredLiteral(std::u16string_view regex) {
    std::u16string run, best;
    const auto endRun = [&] {
        if (run.size() > best.size()) best = run;
        run.clear();
    };
    for (size_t i = 0; i < regex.size(); ++i) {
        const char16_t c = regex[i];
        if (c == u'\\') {
            const char16_t next = i + 1 < regex.size() ? regex[i + 1] : u'\0';
            if (next == u'Q') return {};
            ++i;
            // A backslash before ASCII punctuation only takes its meaning away.
            if (next != u'\0' && next < 0x80 && !IsAsciiAlphanumeric(next)) {
                run += next;
            } else {
                endRun();
            }
        } else if (c == u'(') {
            endRun();
            // Option settings: a caseless or extended stretch is not what it says.
            if (i + 1 < regex.size() && regex[i + 1] == u'?') {
                for (size_t j = i + 2; j < regex.size() && (IsAsciiLetter(regex[j]) || regex[j] == u'-'); ++j)
                    if (regex[j] == u'i' || regex[j] == u'x') return {};
            }
            int depth = 0;
            for (; i < regex.size(); ++i) {
                if (regex[i] == u'\\') {
                    ++i;
                } else if (regex[i] == u'(') {
                    ++depth;
                } else if (regex[i] == u')' && --depth == 0) {
                    break;
                }
            }
        } else if (c == u'[') {
            endRun();
            size_t j = i + 1;
            if (j < regex.size() && regex[j] == u'^') ++j;
            if (j < regex.size() && regex[j] == u']') ++j;
            for (; j < regex.size() && regex[j] != u']'; ++j)
                if (regex[j] == u'\\') ++j;
            i = j;
        } else if (c == u'|') {
            return {};
        } else if (c == u'?' || c == u'*' || c == u'{') {
            // What comes before may be missing.
            if (!run.empty()) run.pop_back();
            endRun();
            if (c == u'{') {
                while (i < regex.size() && regex[i] != u'}') ++i;
            }
        } else if (c == u'+' || c == u'.' || c == u'^' || c == u'$') {
            endRun();
        } else {
            run += c;
        }
    }
    endRun();
    // A pair cut by the run's end is no text of its own.
    if (!best.empty() && best.back() >= 0xD800 && best.back() < 0xDC00) best.pop_back();
    return best;
}

bool IsPlainCharacter(char16_t c) { return std::u16string_view(u"\\^$.|?*+()[]{}").find(c) == std::u16string_view::npos; }

// The character every match begins with, when the expression is searched in a heading without the
// blanks around it: a friendly pattern's first character when it is no # or *, or the character after
// the ^ a regular expression begins with when nothing may stand in for it. Empty when it cannot be told.
std::u16string LeadingCharacter(std::u16string_view text, bool regex) {
    if (regex) {
        if (text.substr(0, 1) != u"^" || text.find(u'|') != std::u16string_view::npos) return {};
        text.remove_prefix(1);
    } else {
        text = Trimmed(text);
    }
    if (text.empty() || (regex ? !IsPlainCharacter(text[0]) : text[0] == u'#' || text[0] == u'*')) return {};
    const size_t size = text[0] >= 0xD800 && text[0] < 0xDC00 ? 2 : 1;
    if (text.size() < size || IsBlank(text[0])) return {};
    // A regular expression's character may be optional or repeated nowhere: ? * { after it.
    if (regex && text.size() > size && std::u16string_view(u"?*{").find(text[size]) != std::u16string_view::npos)
        return {};
    return std::u16string(text.substr(0, size));
}

// Whether text[0, length) holds the bytes: their first two bytes looked for 16 positions at a time
// (the first alone is too common: in GBK most Chinese punctuation begins with A1).
bool Holds(const unsigned char* text, size_t length, const std::string& bytes) {
    const size_t size = bytes.size();
    if (size > length) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (size == 1) return std::memchr(text, b[0], length) != nullptr;
    const size_t last = length - size;  // the last place the bytes may begin
    const auto rest = [&](size_t at) { return std::memcmp(text + at + 2, b + 2, size - 2) == 0; };
    const __m128i first = _mm_set1_epi8(static_cast<char>(b[0]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(b[1]));
    size_t at = 0;
    for (; at + 17 <= length; at += 16) {
        const __m128i one = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(one, first), _mm_cmpeq_epi8(two, second))));
        for (; mask != 0; mask &= mask - 1) {
            const size_t found = at + static_cast<size_t>(__builtin_ctz(mask));
            if (found <= last && rest(found)) return true;
        }
    }
    for (; at <= last; ++at)
        if (text[at] == b[0] && text[at + 1] == b[1] && rest(at)) return true;
    return false;
}

}  // namespace

std::vector<HeadingStyle> ReadHeadingStyles(std::u16string_view lines) {
    std::vector<HeadingStyle> styles;
    while (!lines.empty()) {
        const size_t end = std::min(lines.find(u'\n'), lines.size());
        const std::u16string_view line = Trimmed(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
        if (line.empty()) continue;
        if (line.substr(0, 3) == u"re:") styles.push_back({std::u16string(line.substr(3)), true});
        else styles.push_back({std::u16string(line), false});
    }
    return styles;
}

bool HeadingRules::SetStyles(const std::vector<HeadingStyle>& styles, HeadingStyleError* error) {
    std::vector<Style> compiled;
    for (size_t i = 0; i < styles.size(); ++i) {
        const std::u16string pattern = styles[i].regex ? styles[i].text : HeadingPatternRegex(styles[i].text);
        RegexError why;
        std::optional<Regex> regex = Regex::Compile(pattern, {}, &why);
        if (!regex) {
            if (error) *error = {i, why};
            return false;
        }
        Style style{.friendly = !styles[i].regex, .regex = std::move(regex), .literal = {}, .leading = {}};
        const std::u16string literal = RequiredLiteral(pattern);
        const std::u16string leading = LeadingCharacter(styles[i].text, styles[i].regex);
        for (const TextEncoding encoding : kTextEncodings) {
            std::string bytes, leadingBytes;
            size_t failedAt = 0;
            // A literal the encoding cannot hold: its lines are all searched (they can hold no match).
            if (literal.empty() || !FormOf(encoding).encode(literal, &bytes, &failedAt)) bytes.clear();
            if (leading.empty() || !FormOf(encoding).encode(leading, &leadingBytes, &failedAt)) leadingBytes.clear();
            style.literal.push_back(std::move(bytes));
            style.leading.push_back(std::move(leadingBytes));
        }
        compiled.push_back(std::move(style));
    }
    std::array<std::unique_ptr<const std::bitset<65536>>, std::size(kTextEncodings)> pairs;
    for (const TextEncoding encoding : kTextEncodings) {
        const size_t form = static_cast<size_t>(encoding);
        auto table = std::make_unique<std::bitset<65536>>(HeadingFirstPairs(encoding));
        bool told = true;
        for (const Style& style : compiled) {
            const std::string& leading = style.leading[form];
            if (leading.empty()) {
                told = false;
                break;
            }
            const auto first = static_cast<unsigned char>(leading[0]);
            for (unsigned second = 0; second < 256; ++second)
                if (leading.size() == 1 || second == static_cast<unsigned char>(leading[1])) table->set(first | second << 8);
        }
        if (told) pairs[form] = std::move(table);
    }
    const std::lock_guard<std::mutex> hold(lock_);
    styles_ = std::move(compiled);
    firstPairs_ = std::move(pairs);
    return true;
}

const std::bitset<65536>* HeadingRules::FirstPairs(TextEncoding encoding) const {
    if (styles_.empty()) return &HeadingFirstPairs(encoding);
    return firstPairs_[static_cast<size_t>(encoding)].get();
}

std::optional<int> HeadingRules::Match(TextEncoding encoding, const unsigned char* line, size_t length) const {
    if (IsChapterHeading(encoding, line, length)) return kBuiltInStyle;
    if (styles_.empty() || length > kHeadingMaxBytes + 2) return std::nullopt;
    // Only the styles whose text the line holds are searched, and the line is read only for them.
    const size_t form = static_cast<size_t>(encoding);
    const size_t blanks = BlankPrefix(FormOf(encoding), line, length);
    const auto candidate = [&](const Style& style) {
        if (const std::string& leading = style.leading[form]; !leading.empty())
            return length - blanks >= leading.size() && std::memcmp(line + blanks, leading.data(), leading.size()) == 0;
        return style.literal[form].empty() || Holds(line, length, style.literal[form]);
    };
    if (std::none_of(styles_.begin(), styles_.end(), candidate)) return std::nullopt;
    const std::u16string text = FormOf(encoding).decodeEach(line, length);
    const std::u16string_view heading = Trimmed(text);
    if (heading.empty() || CharacterCount(text) - (text.size() && text.back() == u'\r') > kHeadingMaxCharacters)
        return std::nullopt;
    const std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < styles_.size(); ++i) {
        if (!candidate(styles_[i])) continue;
        RegexMatch match;
        // A search that gives up takes nothing: a heading is never guessed.
        if (styles_[i].regex->Search(heading, 0, &match) == RegexSearch::Found) return static_cast<int>(i);
    }
    return std::nullopt;
}

HeadingInfo HeadingRules::Read(int style, std::u16string_view heading) const {
    if (const std::optional<HeadingInfo> info = ReadHeading(heading)) return *info;
    HeadingInfo info;
    if (style < 0 || static_cast<size_t>(style) >= styles_.size() || !styles_[static_cast<size_t>(style)].friendly)
        return info;
    const std::lock_guard<std::mutex> hold(lock_);
    Regex& regex = *styles_[static_cast<size_t>(style)].regex;
    RegexMatch match;
    const std::optional<size_t> group = regex.GroupNumber(kHeadingNumberGroup);
    if (group && regex.Search(heading, 0, &match) == RegexSearch::Found && *group < match.groups.size() &&
        match.groups[*group].IsSet()) {
        const RegexSpan span = match.groups[*group];
        info.number = ReadNumeral(heading.substr(span.start, span.end - span.start));
    }
    return info;
}

void HeadingRules::SetExcluded(std::vector<int64_t> starts) {
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    excluded_ = std::move(starts);
}

bool HeadingRules::Excluded(int64_t start) const {
    return std::binary_search(excluded_.begin(), excluded_.end(), start);
}
