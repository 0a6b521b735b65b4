#pragma once
// What counts as a chapter heading in one book: the built-in rule (ChapterHeadings.h), the user's own
// heading styles, and the lines the user unticked as not headings. The chapter list, the split's
// chapter modes and the exports all ask one HeadingRules. Portable.
//
// A style is a friendly pattern (HeadingPattern.h: 第#章, 【#】*, Vol.# *) or, for experts, a regular
// expression, which takes a line when it matches anywhere in it (anchor it with ^ and $ to take whole
// lines). Either way a heading is at most kHeadingMaxCharacters long. The built-in rule is asked
// first; then the styles in order.

#include "runtime/ChapterHeadings.h"
#include "runtime/EncodingForm.h"
#include "runtime/Regex.h"
#include "runtime/TextEncoding.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The style number of the built-in rule; user styles are numbered from 0.
inline constexpr int kBuiltInStyle = -1;

struct HeadingStyle {
    std::u16string text;
    bool regex = false;  // a regular expression; otherwise a friendly pattern
};

// The styles as a user types them, one a line: a line that begins with "re:" is a regular expression
// (what follows it), any other line a friendly pattern; blank lines are skipped, blanks around a line
// dropped.
std::vector<HeadingStyle> ReadHeadingStyles(std::u16string_view lines);

// A style that was refused: which one, and PCRE2's message and the offset in the style's text.
struct HeadingStyleError {
    size_t style = 0;
    RegexError error;
};

class HeadingRules {
public:
    HeadingRules() = default;
    HeadingRules(const HeadingRules&) = delete;
    HeadingRules& operator=(const HeadingRules&) = delete;

    // Takes the user's styles, compiled; false, with the first one refused in *error and no style
    // kept, when one cannot be compiled.
    bool SetStyles(const std::vector<HeadingStyle>& styles, HeadingStyleError* error);
    size_t StyleCount() const { return styles_.size(); }

    // Which rule takes the line (its bytes in the encoding, without its line feed) for a heading:
    // kBuiltInStyle or a user style's number; none when no rule does. Safe to call from several
    // threads.
    std::optional<int> Match(TextEncoding encoding, const unsigned char* line, size_t length) const;
    // The first two bytes after the blanks that a line any rule takes may begin with
    // (HeadingFirstPairs, and each style's first character), or null when a style may take a line
    // that begins with anything. Lines that begin otherwise need not be asked about.
    const std::bitset<65536>* FirstPairs(TextEncoding encoding) const;
    // What a heading found by a rule is: by the built-in reading when it reads one (a style for 【第#章】
    // finds 第一章 kinds too), else a chapter with the number of the style's # (friendly patterns).
    HeadingInfo Read(int style, std::u16string_view heading) const;

    // The heading lines the user unticked, by where they begin in the file.
    void SetExcluded(std::vector<int64_t> starts);
    bool Excluded(int64_t start) const;
    const std::vector<int64_t>& ExcludedStarts() const { return excluded_; }

private:
    struct Style {
        bool friendly = false;
        mutable std::optional<Regex> regex;  // its scratch space is used under the lock
        // Text every match holds, in each encoding (kTextEncodings' order): a line without it is not
        // searched. Empty where the style holds none that can be told.
        std::vector<std::string> literal;
        // The character every match begins with once the blanks before the heading are left out, in
        // each encoding: a line that begins otherwise is not searched. Empty where it cannot be told.
        std::vector<std::string> leading;
    };
    std::vector<Style> styles_;
    // FirstPairs with styles, in kTextEncodings' order.
    std::array<std::unique_ptr<const std::bitset<65536>>, std::size(kTextEncodings)> firstPairs_;
    mutable std::mutex lock_;
    std::vector<int64_t> excluded_;  // sorted
};
