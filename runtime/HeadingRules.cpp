#include "runtime/HeadingRules.h"

#include <algorithm>

std::optional<int> HeadingRules::Match(TextEncoding encoding, const unsigned char* line, size_t length) const {
    if (IsChapterHeading(encoding, line, length)) return kBuiltInStyle;
    return std::nullopt;
}

void HeadingRules::SetExcluded(std::vector<int64_t> starts) {
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    excluded_ = std::move(starts);
}

bool HeadingRules::Excluded(int64_t start) const {
    return std::binary_search(excluded_.begin(), excluded_.end(), start);
}
