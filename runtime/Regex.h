#pragma once
// Regular expressions over UTF-16 texts, by PCRE2: Perl's syntax, in Unicode (\d, \w, \s and \b know
// full-width digits, CJK letters and U+3000; caseless matching folds beyond ASCII). A line ends at
// LF, CR or CRLF, so "$" and "." treat Windows line ends as ends. A lone surrogate in a text matches
// nothing but is no error. Portable.
//
// A pattern comes from the user, and some patterns take time exponential in the text ("(a+)+$"): every
// search gives up after a bounded amount of work (match steps, backtracking depth, memory) and says so,
// rather than running on. Patterns are compiled to machine code where the platform allows it.
//
// A Regex keeps its scratch space for matches: one thread at a time uses it.

#include "runtime/Pcre2Owned.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegexOptions {
    bool caseless = false;
    // The bounds of one search; a search that would pass one gives up. The steps are PCRE2's own
    // default: "(a+)+$" on 30 a's and a b reaches them in about a tenth of a second. The depth and the
    // memory bound a pattern that nests deeply rather than long.
    uint32_t matchLimit = 10'000'000;  // match steps (backtracking points)
    uint32_t depthLimit = 1'000'000;   // nested backtracking points
    uint32_t heapLimitKiB = 256 * 1024;
};

// Why a pattern or a replacement was refused: PCRE2's own message (in English) and the offset in
// UTF-16 code units at which it found the fault.
struct RegexError {
    std::u16string message;
    size_t offset = 0;
};

// Where a group matched, in UTF-16 code units of the text; unset for a group that took no part.
struct RegexSpan {
    static constexpr size_t kUnset = static_cast<size_t>(-1);
    size_t start = kUnset;
    size_t end = kUnset;
    bool IsSet() const { return start != kUnset; }
};

// One match: groups[0] is the whole match, groups[n] the group numbered n.
struct RegexMatch {
    std::vector<RegexSpan> groups;
    size_t Start() const { return groups[0].start; }
    size_t End() const { return groups[0].end; }
};

enum class RegexSearch {
    Found,
    NotFound,
    GaveUp,  // a bound of RegexOptions was reached: the text may or may not match
};

struct RegexReplacement {
    enum class Status {
        Replaced,        // text holds the result (the text itself when nothing matched: count 0)
        GaveUp,          // a bound was reached; text is empty
        BadReplacement,  // the replacement text was refused (error says why); text is empty
    } status = Status::Replaced;
    std::u16string text;
    size_t count = 0;
    RegexError error;
};

class Regex {
public:
    // The pattern compiled, or none with *error saying why (error may be null).
    static std::optional<Regex> Compile(std::u16string_view pattern, const RegexOptions& options = {},
                                        RegexError* error = nullptr);

    // The first match in text that starts at from or later; what lies before from is still seen by
    // lookbehinds and \b.
    RegexSearch Search(std::u16string_view text, size_t from, RegexMatch* match);
    // Every match in text, left to right, none overlapping; an empty match is taken once at each place.
    // GaveUp leaves the matches found before.
    RegexSearch FindAll(std::u16string_view text, std::vector<RegexMatch>* matches);
    // text with every match replaced: "$1" or "${1}" is what group 1 matched, "${name}" the named
    // group, "$$" a "$"; a group that took no part gives nothing. A reference to a group the pattern
    // does not have is refused when a match needs it.
    RegexReplacement ReplaceAll(std::u16string_view text, std::u16string_view replacement);

    // The number of the group named name, or none.
    std::optional<size_t> GroupNumber(std::u16string_view name) const;
    // How many groups the pattern has (the whole match not counted).
    size_t GroupCount() const;
    // Code units that every match holds, as PCRE2 tells them from the pattern (a unit it must begin
    // with, the last unit it must hold), those only that caseless matching cannot take for another
    // (ASCII other than letters, CJK): a text that lacks one of them cannot match. May be empty.
    std::u16string RequiredUnits() const;
    // Whether the pattern was compiled to machine code.
    bool IsCompiledToMachineCode() const;

private:
    Regex() = default;
    RegexSearch Match(std::u16string_view text, size_t from, uint32_t flags, RegexMatch* match);

    Pcre2Code code_;
    Pcre2MatchContext context_;
    Pcre2JitStack jitStack_;
    Pcre2MatchData data_;
};
