#include "runtime/HeadingRules.h"

#include "runtime/EncodingForm.h"
#include "runtime/HeadingPattern.h"

#include <algorithm>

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
        compiled.push_back({!styles[i].regex, std::move(regex)});
    }
    const std::lock_guard<std::mutex> hold(lock_);
    styles_ = std::move(compiled);
    return true;
}

std::optional<int> HeadingRules::Match(TextEncoding encoding, const unsigned char* line, size_t length) const {
    if (IsChapterHeading(encoding, line, length)) return kBuiltInStyle;
    if (styles_.empty() || length > kHeadingMaxBytes + 2) return std::nullopt;
    const std::u16string text = FormOf(encoding).decodeEach(line, length);
    const std::u16string_view heading = Trimmed(text);
    if (heading.empty() || CharacterCount(text) - (text.size() && text.back() == u'\r') > kHeadingMaxCharacters)
        return std::nullopt;
    const std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < styles_.size(); ++i) {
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
