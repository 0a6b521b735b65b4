#pragma once
// The form of a path every Win32 file call of the runtime takes. Windows refuses paths longer than
// MAX_PATH in the usual form (CreateDirectoryW even 12 characters earlier, to leave room for an 8.3
// name) unless they carry the \\?\ prefix, which in turn switches off the usual clean-up of "/", "."
// and "..": so only long paths get it, made full and clean first, and shorter ones stay exactly as
// they are.

#include <filesystem>
#include <string>

// The longest path that goes to Windows without the prefix.
inline constexpr size_t kShortPathLimit = 260 - 12;

// The path for a Win32 call: "/" made "\", and an absolute path longer than kShortPathLimit given as
// \\?\C:\... or \\?\UNC\server\share\.... Empty when the path names no file: empty, or holding a zero
// character (it would cut the name short).
std::wstring Win32Path(const std::filesystem::path& path);

// What Windows itself makes of the path before using it: made absolute, "." and ".." taken out,
// trailing dots and spaces of names dropped. The path as it is when Windows cannot tell.
std::wstring FullPath(const std::wstring& path);
