#pragma once
// What counts as a chapter heading in one book: the built-in rule (ChapterHeadings.h), the lines the
// user unticked as not headings, and (when the user added any) the user's own heading styles. The
// chapter list, the split's chapter modes and the exports all ask one HeadingRules. Portable.

#include "runtime/ChapterHeadings.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The style number of the built-in rule; user styles are numbered from 0.
inline constexpr int kBuiltInStyle = -1;

class HeadingRules {
public:
    // Which rule takes the line (its bytes in the encoding, without its line feed) for a heading:
    // kBuiltInStyle or a user style's number; none when no rule does. The built-in rule is asked first.
    std::optional<int> Match(TextEncoding encoding, const unsigned char* line, size_t length) const;

    // The heading lines the user unticked, by where they begin in the file.
    void SetExcluded(std::vector<int64_t> starts);
    bool Excluded(int64_t start) const;
    bool AnyExcluded() const { return !excluded_.empty(); }

private:
    std::vector<int64_t> excluded_;  // sorted
};
