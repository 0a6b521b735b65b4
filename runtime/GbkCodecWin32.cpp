// GBK on Windows: the system's code page 936, named explicitly whatever the ANSI code page is.
#include "runtime/GbkCodec.h"

#include <windows.h>

namespace {

constexpr UINT kGbk = 936;

// The bytes of units in GBK; false when one of them has no GBK form (no best-fit look-alikes: a
// typed "é" must not become "e").
bool Encode(const char16_t* units, size_t count, std::string* bytes) {
    const auto* wide = reinterpret_cast<const wchar_t*>(units);
    const int length = static_cast<int>(count);
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    bytes->assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, length, bytes->data(), n, nullptr, &usedDefault);
    return !usedDefault;
}

}  // namespace

bool GbkFromUtf16(std::u16string_view text, std::string* bytes, size_t* failedAt) {
    bytes->clear();
    if (text.empty() || Encode(text.data(), text.size(), bytes)) return true;
    // Which character failed: each one alone (a pair of surrogates as one).
    std::string one;
    for (size_t i = 0; i < text.size();) {
        const size_t units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
        if (!Encode(text.data() + i, units, &one)) {
            *failedAt = i;
            break;
        }
        i += units;
    }
    bytes->clear();
    return false;
}

size_t GbkToUtf16(const unsigned char* data, size_t size, char16_t* out) {
    if (size == 0) return 0;
    const int n = MultiByteToWideChar(kGbk, 0, reinterpret_cast<const char*>(data), static_cast<int>(size),
                                      reinterpret_cast<wchar_t*>(out), static_cast<int>(size));
    return static_cast<size_t>(n > 0 ? n : 0);
}

std::u16string GbkToUtf16(const unsigned char* data, size_t size) {
    if (size == 0) return {};
    const auto* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    const int n = MultiByteToWideChar(kGbk, 0, bytes, length, nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) MultiByteToWideChar(kGbk, 0, bytes, length, reinterpret_cast<wchar_t*>(out.data()), n);
    return out;
}
