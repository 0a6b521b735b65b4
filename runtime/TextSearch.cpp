// Searching GBK texts, stepping over double-byte characters.
#include "runtime/TextOps.h"

#include <cstring>

namespace {

bool IsLead(unsigned char c) { return c >= 0x80; }

}  // namespace

int64_t FindTextReverse(const ByteText& t, const ByteText& s) {
    if (s.empty()) return t.empty() ? -1 : 1;
    const auto* p = reinterpret_cast<const unsigned char*>(t.data());
    const int64_t n = t.size();
    const int64_t m = s.size();
    int64_t found = -1;
    for (int64_t i = 0; i + m <= n; i += IsLead(p[i]) ? 2 : 1) {
        if (std::memcmp(p + i, s.data(), static_cast<size_t>(m)) == 0) found = i + 1;
    }
    return found;
}
