/*
 * Converts between ByteText holding code page 936 bytes and wide strings through Windows, whatever
 * the ANSI code page is. WidePath is the one strict conversion: it rejects bytes the code page
 * cannot read, while GbkToWide and WideToGbk convert without that check.
 */
#include "runtime/Gbk.h"

#include <windows.h>

#include <climits>
#include <cstring>

namespace {
constexpr UINT kGbk = 936;
}

std::wstring GbkToWide(const ByteText& text) {
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(kGbk, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(kGbk, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// *lossless starts true and turns false only when Windows used its default character for some
// unit; a null lossless skips the report.
ByteText WideToGbk(const std::wstring& text, bool* lossless) {
    if (lossless) *lossless = true;
    if (text.empty()) return {};
    BOOL usedDefault = FALSE;
    const int length = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(kGbk, 0, text.data(), length, nullptr, 0, nullptr, &usedDefault);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(kGbk, 0, text.data(), length, bytes.data(), n, nullptr, &usedDefault);
    if (lossless && usedDefault) *lossless = false;
    return ByteText(std::move(bytes));
}

std::wstring WidePath(const ByteText& path) {
    // An empty result means no path: empty input, a zero byte, more than INT_MAX bytes, or bytes
    // that code page 936 rejects.
    if (path.empty() || std::memchr(path.data(), 0, static_cast<size_t>(path.size())) != nullptr) return {};
    if (path.size() > INT_MAX ||
        MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0) == 0)
        return {};
    return GbkToWide(path);
}
