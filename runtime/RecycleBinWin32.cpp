#include "runtime/RecycleBinWin32.h"

#include "runtime/FileFaultWin32.h"

#include <windows.h>
#include <shellapi.h>

namespace {

std::wstring FullPath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
}

}  // namespace

bool MoveToRecycleBin(const std::vector<std::wstring>& paths) {
    if (paths.empty()) return true;
    // A list of names, each ended by a zero, the list by an empty one.
    std::wstring from;
    for (const std::wstring& path : paths) {
        from += FullPath(path);
        from += L'\0';
    }
    from += L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    if (Faulted(FileCall::Recycle)) return false;
    return SHFileOperationW(&operation) == 0 && !operation.fAnyOperationsAborted;
}
