#include "runtime/RecycleBinWin32.h"

#include "runtime/FileFaultWin32.h"
#include "runtime/LongPathWin32.h"

#include <windows.h>
#include <shellapi.h>

bool MoveToRecycleBin(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return true;
    // A list of names, each ended by a zero, the list by an empty one: an empty name (or one holding a
    // zero) would end it early.
    std::wstring from;
    for (const std::filesystem::path& path : paths) {
        const std::wstring wide = Win32Path(path);
        if (wide.empty() || wide.starts_with(L"\\\\?\\")) return false;
        const std::wstring full = FullPath(wide);
        if (full.size() > kShortPathLimit) return false;
        from += full;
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
