#include "runtime/Regex.h"

#include <iterator>
#include <utility>

namespace {

// The JIT's matches run on a stack of their own, which grows up to this size; a match that needs more
// gives up like one that reaches a limit.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

// PCRE2 refuses a null text even when its length is 0, as that of an empty string_view may be.
PCRE2_SPTR Units(std::u16string_view text) {
    static constexpr char16_t kEmpty[] = u"";
    return reinterpret_cast<PCRE2_SPTR>(text.data() ? text.data() : kEmpty);
}

std::u16string ErrorMessage(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, std::size(buffer));
    if (length < 0) return u"unknown error";
    return std::u16string(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
}

}  // namespace

std::optional<Regex> Regex::Compile(std::u16string_view pattern, const RegexOptions& options, RegexError* error) {
    const auto outOfMemory = [error] {
        if (error) *error = {ErrorMessage(PCRE2_ERROR_NOMEMORY), 0};
        return std::nullopt;
    };
    Pcre2CompileContext compileContext(pcre2_compile_context_create(nullptr));
    if (!compileContext) return outOfMemory();
    pcre2_set_newline(compileContext.get(), PCRE2_NEWLINE_ANYCRLF);
    // \C matches one code unit, half of a surrogate pair: it would cut characters.
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    if (options.caseless) flags |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    Regex regex;
    regex.code_.reset(
        pcre2_compile(Units(pattern), pattern.size(), flags, &errorCode, &errorOffset, compileContext.get()));
    if (!regex.code_) {
        if (error) *error = {ErrorMessage(errorCode), errorOffset};
        return std::nullopt;
    }
    regex.context_.reset(pcre2_match_context_create(nullptr));
    regex.data_.reset(pcre2_match_data_create_from_pattern(regex.code_.get(), nullptr));
    if (!regex.context_ || !regex.data_) return outOfMemory();
    pcre2_set_match_limit(regex.context_.get(), options.matchLimit);
    pcre2_set_depth_limit(regex.context_.get(), options.depthLimit);
    pcre2_set_heap_limit(regex.context_.get(), options.heapLimitKiB);
    // Without machine code (a platform the JIT does not know, or no executable memory) the same
    // pattern is interpreted: slower, with the same results.
    if (pcre2_jit_compile(regex.code_.get(), PCRE2_JIT_COMPLETE) == 0) {
        regex.jitStack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
        if (regex.jitStack_) pcre2_jit_stack_assign(regex.context_.get(), nullptr, regex.jitStack_.get());
    }
    return regex;
}

RegexSearch Regex::Match(std::u16string_view text, size_t from, uint32_t flags, RegexMatch* match) {
    const int rc = pcre2_match(code_.get(), Units(text), text.size(), from, flags, data_.get(), context_.get());
    if (rc == PCRE2_ERROR_NOMATCH) return RegexSearch::NotFound;
    // Every other failure is a bound reached (match steps, depth, memory, the JIT's stack): the
    // options rule out malformed texts and offsets.
    if (rc < 0) return RegexSearch::GaveUp;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_.get());
    match->groups.assign(GroupCount() + 1, RegexSpan{});
    // Groups past rc took no part; the vector holds them unset already.
    for (size_t i = 0; i < static_cast<size_t>(rc) && i < match->groups.size(); ++i) {
        if (ovector[2 * i] != PCRE2_UNSET) match->groups[i] = {ovector[2 * i], ovector[2 * i + 1]};
    }
    return RegexSearch::Found;
}

RegexSearch Regex::Search(std::u16string_view text, size_t from, RegexMatch* match) {
    if (from > text.size()) return RegexSearch::NotFound;
    return Match(text, from, 0, match);
}

RegexSearch Regex::FindAll(std::u16string_view text, std::vector<RegexMatch>* matches) {
    size_t from = 0;
    // After an empty match, the next one must not be empty at the same place: else the search would
    // find it again for ever.
    bool afterEmpty = false;
    RegexMatch match;
    while (from <= text.size()) {
        const uint32_t flags = afterEmpty ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        const RegexSearch found = Match(text, from, flags, &match);
        if (found == RegexSearch::GaveUp) return found;
        if (found == RegexSearch::NotFound) {
            if (!afterEmpty || from == text.size()) break;
            // Nothing but the empty match here: step over one character, a CRLF being one line end
            // and a surrogate pair one character.
            afterEmpty = false;
            const bool crlf = text[from] == u'\r' && from + 1 < text.size() && text[from + 1] == u'\n';
            const bool pair = text[from] >= 0xD800 && text[from] <= 0xDBFF && from + 1 < text.size() &&
                              text[from + 1] >= 0xDC00 && text[from + 1] <= 0xDFFF;
            from += crlf || pair ? 2 : 1;
            continue;
        }
        afterEmpty = match.Start() == match.End();
        from = match.End();
        matches->push_back(std::move(match));
        match = {};
    }
    return matches->empty() ? RegexSearch::NotFound : RegexSearch::Found;
}

RegexReplacement Regex::ReplaceAll(std::u16string_view text, std::u16string_view replacement) {
    std::u16string output;
    PCRE2_SIZE length = 0;
    const auto substitute = [&] {
        const uint32_t flags =
            PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
        length = output.size();
        return pcre2_substitute(code_.get(), Units(text), text.size(), 0, flags, data_.get(), context_.get(),
                                Units(replacement), replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(output.data()),
                                &length);
    };
    // A first guess at the result's size; when it is short, PCRE2 says how much is needed (its
    // terminating zero included) and the replacement runs again into that much.
    output.assign(text.size() + text.size() / 4 + 64, u'\0');
    int rc = substitute();
    if (rc == PCRE2_ERROR_NOMEMORY && length != PCRE2_UNSET) {
        output.assign(length, u'\0');
        rc = substitute();
    }
    RegexReplacement result;
    if (rc >= 0) {
        output.resize(length);
        result.text = std::move(output);
        result.count = static_cast<size_t>(rc);
    } else if (rc != PCRE2_ERROR_NOMEMORY && length != PCRE2_UNSET) {
        // A fault of the replacement (its syntax, or a group the pattern does not have) comes with
        // its offset there; a search that gave up comes without.
        result.status = RegexReplacement::Status::BadReplacement;
        result.error = {ErrorMessage(rc), length};
    } else {
        result.status = RegexReplacement::Status::GaveUp;
    }
    return result;
}

std::optional<size_t> Regex::GroupNumber(std::u16string_view name) const {
    const std::u16string terminated(name);
    const int number = pcre2_substring_number_from_name(code_.get(), Units(terminated));
    if (number < 0) return std::nullopt;
    return static_cast<size_t>(number);
}

size_t Regex::GroupCount() const {
    uint32_t count = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    return count;
}

std::u16string Regex::RequiredUnits() const {
    // Units that have no other case in any script: caseless matching ((?i) inside a pattern) leaves them be.
    const auto caseFree = [](uint32_t u) {
        if (u < 0x80) return !((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
        return (u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFF20) || (u >= 0xFF3B && u <= 0xFF40) ||
               (u >= 0xFF5B && u <= 0xFFEF);
    };
    std::u16string units;
    uint32_t type = 0;
    uint32_t unit = 0;
    if (pcre2_pattern_info(code_.get(), PCRE2_INFO_FIRSTCODETYPE, &type) == 0 && type == 1 &&
        pcre2_pattern_info(code_.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit) == 0 && caseFree(unit))
        units += static_cast<char16_t>(unit);
    if (pcre2_pattern_info(code_.get(), PCRE2_INFO_LASTCODETYPE, &type) == 0 && type == 1 &&
        pcre2_pattern_info(code_.get(), PCRE2_INFO_LASTCODEUNIT, &unit) == 0 && caseFree(unit))
        units += static_cast<char16_t>(unit);
    return units;
}

bool Regex::IsCompiledToMachineCode() const {
    size_t size = 0;
    return pcre2_pattern_info(code_.get(), PCRE2_INFO_JITSIZE, &size) == 0 && size > 0;
}
