// Streamed files on Windows: every path goes through Win32Path, and the wide calls do the work.
#include "runtime/FileFaultWin32.h"
#include "runtime/FlushBehind.h"
#include "runtime/LongPathWin32.h"
#include "runtime/StreamFile.h"
#include "runtime/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }
constexpr intptr_t kNoHandle = -1;  // INVALID_HANDLE_VALUE

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A handle that only reads a file's identity, whatever sharing others asked for.
HANDLE OpenForIdentity(const std::wstring& path) {
    if (Faulted(FileCall::Open)) return INVALID_HANDLE_VALUE;
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file created for writing (access: GENERIC_WRITE, with DELETE for one that will be renamed through
// its handle); INVALID_HANDLE_VALUE with the last error set when it cannot be.
HANDLE CreateForWriting(const std::wstring& wide, DWORD disposition, DWORD access) {
    if (wide.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (Faulted(FileCall::Create)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The path as the system's own layer names files (\??\C:\... or \??\UNC\server\share\...), made full
// as Windows itself makes it (FullPath): the form a rename through a handle takes on every version of
// Windows, whether or not the version converts a path given in the usual form. Empty when the path
// names no file.
std::wstring NtPath(const fs::path& path) {
    std::wstring wide = Win32Path(path);
    if (wide.empty()) return {};
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) return L"\\??\\" + wide.substr(4);
    wide = FullPath(wide);
    if (wide.size() >= 2 && IsSeparator(wide[0]) && IsSeparator(wide[1])) return L"\\??\\UNC\\" + wide.substr(2);
    return L"\\??\\" + wide;
}

// Gives the file open at h the name `to` (over any file of that name when replace, as MoveFileExW with
// MOVEFILE_REPLACE_EXISTING would), without opening the file again; false with the last error set.
bool RenameOpenFile(HANDLE h, const fs::path& to, bool replace) {
    const std::wstring name = NtPath(to);
    if (name.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

}  // namespace

std::u16string SystemMessage(SystemError error) {
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' ||
                                message.back() == L'.' || message.back() == L'。'))
        message.pop_back();
    if (message.empty()) message = L"error " + std::to_wstring(error);
    return Utf16(message);
}

bool ErrorWillRepeat(SystemError error) {
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, which the headers here lack
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
        return true;
    default:
        return false;
    }
}

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const fs::path& path, Sharing sharing) {
    Close();
    const std::wstring wide = Win32Path(path);
    if (wide.empty()) {
        error_ = ERROR_INVALID_NAME;
        return false;
    }
    // Keeping writers out takes asking for write access as well: sharing modes are checked against
    // the access each handle holds, so two readers that both refuse writers would still let each
    // other in, and two copies of the program would read the same file at once. Nothing is written.
    const bool keepOut = sharing == Sharing::KeepWritersOut;
    const DWORD access = keepOut ? GENERIC_READ | FILE_WRITE_DATA : GENERIC_READ;
    const DWORD share =
        keepOut ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE h = Faulted(FileCall::Open) ? INVALID_HANDLE_VALUE
                                       : CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING,
                                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        error_ = GetLastError();
        CloseHandle(h);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    size_ = size.QuadPart;
    error_ = 0;
    return true;
}

int64_t InputFile::Read(void* destination, int64_t size) {
    if (handle_ == kNoHandle) {
        error_ = ERROR_INVALID_HANDLE;
        return -1;
    }
    DWORD got = 0;
    if (Faulted(FileCall::Read) || !ReadFile(AsHandle(handle_), destination,
                                             static_cast<DWORD>(std::min(size, kStreamCallLimit)), &got, nullptr)) {
        error_ = GetLastError();
        return -1;
    }
    return got;
}

bool InputFile::Seek(int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    if (handle_ != kNoHandle && !Faulted(FileCall::Read) &&
        SetFilePointerEx(AsHandle(handle_), to, nullptr, FILE_BEGIN))
        return true;
    error_ = handle_ == kNoHandle ? ERROR_INVALID_HANDLE : GetLastError();
    return false;
}

void InputFile::Close() {
    if (handle_ != kNoHandle) CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
}

// The system's cache writes behind by itself, but the flush at the end still waits for all that it has
// not written yet (under Wine, an fsync of the whole file). So, as natively, a thread of the file's own
// flushes what has been written so far while the writing goes on, asked again as soon as it is done,
// and the flush at the end waits only for what came after. These flushes are only a head start: the
// fault seam is asked by the flush at the end alone, which reports the error of any that failed.
struct OutputFile::Writeback : FlushBehind {
    explicit Writeback(HANDLE file)
        : FlushBehind([file] { return FlushFileBuffers(file) ? SystemError{0} : SystemError{GetLastError()}; }) {}
};

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { Discard(); }

SystemError OutputFile::EndWriteback() {
    if (!writeback_) return 0;
    const SystemError error = writeback_->End();
    writeback_.reset();
    return error;
}

bool OutputFile::Create(const fs::path& path, Existing existing) {
    Discard();
    const HANDLE h =
        CreateForWriting(Win32Path(path), existing == Existing::Fail ? CREATE_NEW : CREATE_ALWAYS, GENERIC_WRITE);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    path_ = path;
    final_.clear();
    error_ = 0;
    return true;
}

namespace {

// Why the file at path may not be written over in place: a rename would go over a file that others
// hold open with delete sharing (the file being split, when a piece has its name) or that is read-only
// to writing, where writing it in place would be refused. 0 when it may be, or when there is none.
DWORD RefusedInPlace(const fs::path& path) {
    const std::wstring wide = Win32Path(path);
    if (wide.empty()) return ERROR_INVALID_NAME;
    const HANDLE existing =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD refused = GetLastError();
        return refused == ERROR_FILE_NOT_FOUND ? 0 : refused;
    }
    CloseHandle(existing);
    return 0;
}

}  // namespace

bool OutputFile::CreateInPlaceOf(const fs::path& path) {
    // Whether a file of path's name may be written over is asked in Finish, when the name is taken, and
    // only when one is there: asking here too would cost Wine a read of the whole folder for every
    // piece of a split, since a name that does not exist yet is looked for in every case.
    if (Win32Path(path).empty()) {
        Discard();
        error_ = ERROR_INVALID_NAME;
        return false;
    }
    // Opened for deleting too: Finish renames the file through this handle.
    const fs::path temporary = TemporaryNameOf(path);
    const HANDLE h = CreateForWriting(Win32Path(temporary), CREATE_ALWAYS, GENERIC_WRITE | DELETE);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = GetLastError();
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    path_ = temporary;
    final_ = path;
    error_ = 0;
    return true;
}

bool OutputFile::Write(const void* data, int64_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (handle_ == kNoHandle) {
            error_ = ERROR_INVALID_HANDLE;
            return false;
        }
        DWORD written = 0;
        if (Faulted(FileCall::Write) ||
            !WriteFile(AsHandle(handle_), p, static_cast<DWORD>(std::min(size, kStreamCallLimit)), &written, nullptr)) {
            error_ = GetLastError();
            return false;
        }
        if (written == 0) {
            error_ = ERROR_DISK_FULL;
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool OutputFile::Flush() {
    if (const SystemError behind = EndWriteback()) {
        error_ = behind;
        return false;
    }
    if (handle_ != kNoHandle && !Faulted(FileCall::Flush) && FlushFileBuffers(AsHandle(handle_))) return true;
    error_ = handle_ == kNoHandle ? ERROR_INVALID_HANDLE : GetLastError();
    return false;
}

void OutputFile::StartFlush() {
    if (handle_ == kNoHandle) return;
    if (!writeback_) {
        try {
            writeback_ = std::make_unique<Writeback>(AsHandle(handle_));
        } catch (const std::system_error&) {
            // No thread to be had: the flush at the end does it all.
            return;
        }
    }
    writeback_->Ask();
}

bool OutputFile::Finish() {
    EndWriteback();
    if (handle_ == kNoHandle) return false;
    HANDLE h = AsHandle(handle_);
    handle_ = kNoHandle;
    bool kept = false;
    if (final_.empty()) {
        // A close that fails has still let the handle go, so the file can be deleted.
        kept = CloseHandle(h) && !Faulted(FileCall::Close);
        if (!kept) error_ = GetLastError();
    } else {
        // The whole file takes its name through the handle it was written with, and is let go after:
        // a rename by path (MoveFileExW) would open it again, which costs Wine three more requests to
        // its server for every piece of a split. The fault seam is asked in the order of a close and
        // a rename, as before. The rename first goes over nothing: where no file has the name (a new
        // piece) that is all it takes, and nothing that appears meanwhile is written over; a file that
        // has the name is asked first whether it may be written over (RefusedInPlace).
        const bool faulted = Faulted(FileCall::Close) || Faulted(FileCall::Move);
        kept = !faulted && RenameOpenFile(h, final_, false);
        if (!kept) error_ = GetLastError();
        if (!kept && !faulted && (error_ == ERROR_ALREADY_EXISTS || error_ == ERROR_FILE_EXISTS)) {
            error_ = RefusedInPlace(final_);
            kept = error_ == 0 && RenameOpenFile(h, final_, true);
            if (!kept && error_ == 0) error_ = GetLastError();
        }
        // Once renamed the file is whole under its name, and a close that fails still lets the handle
        // go: it is kept.
        CloseHandle(h);
        // A file system that takes no rename through a handle, or not that form of name: by path, as
        // before.
        if (!kept && !faulted &&
            (error_ == ERROR_INVALID_PARAMETER || error_ == ERROR_INVALID_NAME || error_ == ERROR_NOT_SUPPORTED ||
             error_ == ERROR_INVALID_FUNCTION)) {
            error_ = RefusedInPlace(final_);
            kept = error_ == 0 &&
                   MoveFileExW(Win32Path(path_).c_str(), Win32Path(final_).c_str(), MOVEFILE_REPLACE_EXISTING);
            if (!kept && error_ == 0) error_ = GetLastError();
        }
    }
    if (!kept && !Faulted(FileCall::Delete)) DeleteFileW(Win32Path(path_).c_str());
    path_.clear();
    final_.clear();
    return kept;
}

void OutputFile::Discard() {
    EndWriteback();
    if (handle_ == kNoHandle) return;
    CloseHandle(AsHandle(handle_));
    handle_ = kNoHandle;
    if (!Faulted(FileCall::Delete)) DeleteFileW(Win32Path(path_).c_str());
    path_.clear();
    final_.clear();
}

fs::path TemporaryNameOf(const fs::path& path) {
    fs::path name = path;
    name += L".tmp";
    return name;
}

bool PathExists(const fs::path& path) {
    const std::wstring wide = Win32Path(path);
    return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const fs::path& path) {
    const std::wstring wide = Win32Path(path);
    if (wide.empty()) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolders(const fs::path& path, SystemError* error) {
    const std::wstring& wide = path.native();
    if (Win32Path(path).empty()) {
        if (error) *error = ERROR_INVALID_NAME;
        return false;
    }
    // Each folder on the way is made in turn; the drive ("C:") or the share ("\\server\share") that
    // begins the path is not a folder to make. The path is taken apart in its usual form, and each
    // folder made through Win32Path, so that the long ones get their prefix.
    size_t from = 0;
    if (wide.size() >= 2 && wide[1] == L':') from = 2;
    if (wide.size() >= 2 && IsSeparator(wide[0]) && IsSeparator(wide[1])) {
        from = 2;
        for (int parts = 0; from < wide.size() && parts < 2; ++parts) {
            while (from < wide.size() && !IsSeparator(wide[from])) ++from;
            if (parts == 0 && from < wide.size()) ++from;
        }
    }
    for (size_t i = from + 1; i <= wide.size(); ++i) {
        if (i < wide.size() && !IsSeparator(wide[i])) continue;
        if (IsSeparator(wide[i - 1])) continue;
        if (!CreateDirectoryW(Win32Path(wide.substr(0, i)).c_str(), nullptr)) {
            const DWORD code = GetLastError();
            if (code != ERROR_ALREADY_EXISTS) {
                if (error) *error = code;
                return false;
            }
        }
    }
    if (IsFolder(path)) return true;
    if (error) *error = ERROR_DIRECTORY;
    return false;
}

bool ReadFileStamp(const fs::path& path, FileStamp* stamp, SystemError* error) {
    const std::wstring wide = Win32Path(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (wide.empty() || !GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
        *error = wide.empty() ? ERROR_INVALID_NAME : GetLastError();
        return false;
    }
    stamp->size = static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    stamp->lastWrite = static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                            data.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool WrittenByAnother(const fs::path& path) {
    const std::wstring wide = Win32Path(path);
    if (wide.empty()) return false;
    // Refusing to share writing fails exactly while some handle holds write access.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    const std::wstring wa = Win32Path(a), wb = Win32Path(b);
    if (wa.empty() || wb.empty()) return false;
    HANDLE ha = OpenForIdentity(wa);
    if (ha == INVALID_HANDLE_VALUE) return false;
    HANDLE hb = OpenForIdentity(wb);
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    const bool same = hb != INVALID_HANDLE_VALUE && GetFileInformationByHandle(ha, &ia) &&
                      GetFileInformationByHandle(hb, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
                      ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
    if (hb != INVALID_HANDLE_VALUE) CloseHandle(hb);
    CloseHandle(ha);
    return same;
}
