#pragma once
// UTF-16 texts as the wide strings the Win32 calls take, and back. Windows only: there wchar_t is a
// UTF-16 unit, so each is a copy unit for unit, and a name Windows holds with a lone surrogate comes
// back as it was.

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 unit");

inline std::wstring Wide(std::u16string_view text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline std::u16string Utf16(std::wstring_view text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}
