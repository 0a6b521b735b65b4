#include "runtime/LongPathWin32.h"

#include <windows.h>

#include <algorithm>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A drive's path (C:\...) or a share's (\\server\share\...): the ones that mean the same wherever the
// process's current folder is.
bool IsAbsolute(const std::wstring& path) {
    if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) return true;
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

}  // namespace

// What Windows itself makes of the path before using it: "." and ".." taken out, trailing dots and
// spaces of names dropped. The prefixed form would keep them, and so name another file.
std::wstring FullPath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

std::wstring Win32Path(const std::filesystem::path& path) {
    std::wstring wide = path.native();
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos) return {};
    // Already in a form Windows takes as it is: \\?\... or a device's \\.\....
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return wide;
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    if (wide.size() <= kShortPathLimit || !IsAbsolute(wide)) return wide;
    const std::wstring full = FullPath(wide);
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
