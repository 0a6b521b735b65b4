// Swapping a file in on Windows: ReplaceFileW with a backup name, then the backup to the Recycle Bin.
#include "runtime/FileFaultWin32.h"
#include "runtime/FileSwap.h"
#include "runtime/Leftovers.h"
#include "runtime/LongPathWin32.h"
#include "runtime/RecycleBinWin32.h"

#include <windows.h>

#include <string>

namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& path) { return GetFileAttributesW(Win32Path(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// A free name beside the file for its previous version, as it will show in the Recycle Bin:
// "长篇.txt" gives "长篇（替换前）.txt", then "长篇（替换前2）.txt" and so on.
fs::path BackupNameFor(const fs::path& path) {
    for (int64_t n = 1;; ++n) {
        const fs::path name = BackupNameOf(path, n);
        if (!Exists(name)) return name;
    }
}

// The file goes to the Recycle Bin without any question or progress shown, unless the user wants it
// deleted; it is deleted too when the Recycle Bin does not take it (a path too long for the shell).
FileSwap::Previous RecycleOrDelete(const fs::path& path, PreviousVersion previous) {
    if (previous == PreviousVersion::Recycled && MoveToRecycleBin({path}) && !Exists(path))
        return FileSwap::Previous::Recycled;
    const std::wstring wide = Win32Path(path);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!Faulted(FileCall::Delete) && DeleteFileW(wide.c_str())) return FileSwap::Previous::Deleted;
    return FileSwap::Previous::Left;
}

// ReplaceFileW, or the failure the fault seam asks for in its place. ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
// means the original has already taken the backup name, so that fault moves it there first.
bool ReplaceWithBackup(const std::wstring& target, const std::wstring& fresh, const std::wstring& backup) {
    if (const SystemError fault = InjectedFault(FileCall::Replace)) {
        if (fault == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileExW(target.c_str(), backup.c_str(), 0);
        SetLastError(fault);
        return false;
    }
    return ReplaceFileW(target.c_str(), fresh.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr);
}

// The original's attributes and creation time on the new file, before the swap. ReplaceFileW carries
// them over on Windows, but not every implementation does (Wine keeps only the new file's own).
void TakeOverAttributes(const std::wstring& original, const std::wstring& fresh) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(original.c_str(), GetFileExInfoStandard, &data)) return;
    HANDLE h = CreateFileW(fresh.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        SetFileTime(h, &data.ftCreationTime, nullptr, nullptr);
        CloseHandle(h);
    }
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD kept = data.dwFileAttributes & kKept;
    SetFileAttributesW(fresh.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

bool CanReplaceFile(const fs::path& path, SystemError* error) {
    const std::wstring wide = Win32Path(path);
    if (wide.empty()) {
        *error = ERROR_INVALID_NAME;
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        *error = GetLastError();
        return false;
    }
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        *error = ERROR_ACCESS_DENIED;
        return false;
    }
    // Opening it for writing and deleting, as the swap will, fails while another program holds it
    // without sharing those. Nothing is written.
    HANDLE h = Faulted(FileCall::Open) ? INVALID_HANDLE_VALUE
                                       : CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    CloseHandle(h);
    return true;
}

FileSwap SwapInReplacement(const fs::path& path, const fs::path& replacement, PreviousVersion previous) {
    FileSwap swap;
    const std::wstring target = Win32Path(path);
    const std::wstring fresh = Win32Path(replacement);
    if (target.empty() || fresh.empty()) {
        swap.error = ERROR_INVALID_NAME;
        if (!fresh.empty() && !Faulted(FileCall::Delete)) DeleteFileW(fresh.c_str());
        return swap;
    }
    TakeOverAttributes(target, fresh);
    // Named from the path as given: the backup's name is longer, and may need the prefix where the
    // original did not.
    const fs::path backupPath = BackupNameFor(path);
    const std::wstring backup = Win32Path(backupPath);
    if (ReplaceWithBackup(target, fresh, backup)) {
        swap.status = FileSwap::Status::Replaced;
        swap.previous = RecycleOrDelete(backupPath, previous);
        if (swap.previous == FileSwap::Previous::Left) swap.movedTo = backupPath;
        return swap;
    }
    swap.error = GetLastError();
    if (swap.error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The original already carries the backup name and the new file could not take its place:
        // the original goes back. Should even that fail, it stays whole under the backup name.
        if (Faulted(FileCall::Move) || !MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            swap.status = FileSwap::Status::OriginalMoved;
            swap.movedTo = backupPath;
        }
    }
    // Every other failure (ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_REMOVE_REPLACED, a sharing
    // violation, ...) leaves both files under their own names.
    SetFileAttributesW(fresh.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!Faulted(FileCall::Delete)) DeleteFileW(fresh.c_str());
    return swap;
}
