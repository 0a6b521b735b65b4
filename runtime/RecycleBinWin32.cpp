#include "runtime/RecycleBinWin32.h"

#include "runtime/FileFaultWin32.h"
#include "runtime/LongPathWin32.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// shell32 is loaded the first time a file goes to the Recycle Bin, not when the program starts: with
// what it loads in turn it is several MiB, which a split or a replace that keeps no previous version
// never needs. Loaded from the system folder only; it stays loaded for the rest of the run.
using FileOperation = int(WINAPI*)(SHFILEOPSTRUCTW*);

FileOperation ShellFileOperation() {
    static const FileOperation operation = [] {
        HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return shell ? reinterpret_cast<FileOperation>(
                           reinterpret_cast<void*>(GetProcAddress(shell, "SHFileOperationW")))
                     : nullptr;
    }();
    return operation;
}

}  // namespace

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
    const FileOperation fileOperation = ShellFileOperation();
    return fileOperation && fileOperation(&operation) == 0 && !operation.fAnyOperationsAborted;
}
