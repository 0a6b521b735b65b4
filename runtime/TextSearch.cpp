// Searching texts from their end.
#include "runtime/TextOps.h"

// Last occurrence of s, counted from 1, or -1; an empty s gives 1 unless t is empty.
int64_t FindTextReverse(std::u16string_view t, std::u16string_view s) {
    if (s.empty()) return t.empty() ? -1 : 1;
    const size_t found = t.rfind(s);
    return found == std::u16string_view::npos ? -1 : static_cast<int64_t>(found) + 1;
}
