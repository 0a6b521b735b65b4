// Streamed files natively, for the tests and the benchmark: the path's bytes are the path.
#include "runtime/StreamFile.h"

#include "runtime/FileFault.h"
#include "runtime/FlushBehind.h"
#include "runtime/Transcode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A path is refused when it is empty or holds a NUL byte, since the C calls would see it end
// early; each helper below checks this before calling the system and reports ENOENT or false.
bool UsablePath(const fs::path& path) { return !path.empty() && path.native().find('\0') == std::string::npos; }

// O_CLOEXEC is always added, so the descriptor is not inherited across exec. The open is retried
// while a signal interrupts it (EINTR). On failure it returns -1 with errno set, as open does.
int OpenPath(const fs::path& path, int flags, mode_t mode = 0) {
    if (!UsablePath(path)) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

// The C library's messages are UTF-8 here, whatever the locale.
std::u16string SystemMessage(SystemError error) {
    const char* message = std::strerror(static_cast<int>(error));
    return DecodeText(reinterpret_cast<const unsigned char*>(message), std::strlen(message), TextEncoding::Utf8);
}

// True for errors that would come back on a retry: a full disk or quota, denied permission,
// read-only media, a missing path, or a device gone or failing. Any other code, such as EINTR or
// EAGAIN, returns false.
bool ErrorWillRepeat(SystemError error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EIO:
    case ENODEV:
        return true;
    default:
        return false;
    }
}

InputFile::~InputFile() { Close(); }

// Sharing is ignored here and no lock is taken. Any file already open is closed first. A folder
// opens with O_RDONLY, so fstat is checked and a folder is refused with EISDIR. The size is taken
// once, when the file is opened.
bool InputFile::Open(const fs::path& path, Sharing) {
    Close();
    const int fd = OpenPath(path, O_RDONLY);
    if (fd < 0) {
        error_ = static_cast<SystemError>(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : static_cast<SystemError>(errno);
        ::close(fd);
        return false;
    }
    handle_ = fd;
    size_ = static_cast<int64_t>(st.st_size);
    error_ = 0;
    return true;
}

// Reads at most kStreamCallLimit bytes per call and retries on EINTR. It returns the count read, 0
// at the end of the file, or -1 with error_ set. A fault from InjectedFault is reported before any
// real read is made.
int64_t InputFile::Read(void* destination, int64_t size) {
    if (handle_ < 0) {
        error_ = EBADF;
        return -1;
    }
    if (const SystemError fault = InjectedFault(FileCall::Read)) {
        error_ = fault;
        return -1;
    }
    ssize_t n;
    do {
        n = ::read(static_cast<int>(handle_), destination, static_cast<size_t>(std::min(size, kStreamCallLimit)));
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = static_cast<SystemError>(errno);
    return n;
}

bool InputFile::Seek(int64_t offset) {
    if (handle_ >= 0 && ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
    error_ = handle_ < 0 ? EBADF : static_cast<SystemError>(errno);
    return false;
}

// handle_ of -1 marks a closed file, so calling this again does nothing.
void InputFile::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

// Flushing takes the disk as long as the writing takes the processor, so the two go on side by side:
// a thread flushes what has been written so far, and is asked again at once if more was written
// meanwhile. The flush at the end then waits only for what came after the last of them. (Starting the
// writing alone, sync_file_range, leaves the disk's own cache to be emptied by that last flush: on a
// virtual disk whose host caches it, most of the time.)
struct OutputFile::Writeback : FlushBehind {
    // The thread's work is fdatasync on the descriptor, giving 0 or errno. The descriptor must
    // stay open while it runs, which is why EndWriteback comes before every close below.
    explicit Writeback(int fd)
        : FlushBehind([fd] { return ::fdatasync(fd) == 0 ? SystemError{0} : static_cast<SystemError>(errno); }) {}
};

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() { Discard(); }

// Returns the error End reports and drops the thread object, so a later StartFlush makes a new
// one; returns 0 when no thread was started.
SystemError OutputFile::EndWriteback() {
    if (!writeback_) return 0;
    const SystemError error = writeback_->End();
    writeback_.reset();
    return error;
}

// Existing::Fail adds O_EXCL, so a file already there fails with EEXIST; otherwise O_TRUNC empties
// it. Mode 0666 is narrowed by the umask.
bool OutputFile::Create(const fs::path& path, Existing existing) {
    Discard();
    const int flags = O_WRONLY | O_CREAT | (existing == Existing::Fail ? O_EXCL : O_TRUNC);
    const int fd = OpenPath(path, flags, 0666);
    if (fd < 0) {
        error_ = static_cast<SystemError>(errno);
        return false;
    }
    handle_ = fd;
    path_ = path;
    final_.clear();
    error_ = 0;
    return true;
}

// The file is written under path plus ".tmp", overwriting any file there. Because final_ is set,
// Finish renames it over path, so the old file keeps its contents until then.
bool OutputFile::CreateInPlaceOf(const fs::path& path) {
    if (!Create(TemporaryNameOf(path), Existing::Overwrite)) return false;
    final_ = path;
    return true;
}

// Loops because write may take fewer bytes than asked. A write of 0 bytes is taken as ENOSPC, so
// the loop cannot spin. On a false return, an unknown part of the data has been written.
bool OutputFile::Write(const void* data, int64_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        if (handle_ < 0) {
            error_ = EBADF;
            return false;
        }
        if (const SystemError fault = InjectedFault(FileCall::Write)) {
            error_ = fault;
            return false;
        }
        const ssize_t n = ::write(static_cast<int>(handle_), p, static_cast<size_t>(std::min(size, kStreamCallLimit)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? static_cast<SystemError>(errno) : ENOSPC;
            return false;
        }
        p += n;
        size -= n;
    }
    return true;
}

// The background flush's error is reported first, and only then is the whole file flushed with
// fsync.
bool OutputFile::Flush() {
    if (const SystemError behind = EndWriteback()) {
        error_ = behind;
        return false;
    }
    if (handle_ >= 0 && ::fsync(static_cast<int>(handle_)) == 0) return true;
    error_ = handle_ < 0 ? EBADF : static_cast<SystemError>(errno);
    return false;
}

void OutputFile::StartFlush() {
    if (handle_ < 0) return;
    if (!writeback_) {
        try {
            writeback_ = std::make_unique<Writeback>(static_cast<int>(handle_));
        } catch (const std::system_error&) {
            // No thread to be had: the flush at the end does it all.
            return;
        }
    }
    writeback_->Ask();
}

// The steps run in order: the thread is ended, the file is closed, then any rename is made. On a
// failure errno is kept and path_ is unlinked, so no partly written file remains. In every case
// the object holds no file afterwards.
bool OutputFile::Finish() {
    if (handle_ < 0) return false;
    // A flush that failed meanwhile was reported by Flush, which comes first.
    EndWriteback();
    const int fd = static_cast<int>(handle_);
    // Cleared before close, so the destructor's Discard neither closes nor unlinks again.
    handle_ = -1;
    bool kept = ::close(fd) == 0;
    if (kept && !final_.empty()) kept = ::rename(path_.c_str(), final_.c_str()) == 0;
    if (!kept) {
        error_ = static_cast<SystemError>(errno);
        ::unlink(path_.c_str());
    }
    path_.clear();
    final_.clear();
    return kept;
}

// The file is dropped unfinished: the descriptor is closed and path_ is unlinked, whether it is
// the temporary name or the name given to Create.
void OutputFile::Discard() {
    if (handle_ < 0) return;
    EndWriteback();
    ::close(static_cast<int>(handle_));
    handle_ = -1;
    ::unlink(path_.c_str());
    path_.clear();
    final_.clear();
}

fs::path TemporaryNameOf(const fs::path& path) {
    fs::path name = path;
    name += ".tmp";
    return name;
}

bool PathExists(const fs::path& path) {
    struct stat st;
    return UsablePath(path) && ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const fs::path& path) {
    struct stat st;
    return UsablePath(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each prefix that ends before a '/', then the whole path. The search starts at 1, so a
// leading '/' is never made. For "/a/b" this makes "/a", then "/a/b". EEXIST is tolerated, and a
// file standing in the way ends as ENOTDIR.
bool CreateFolders(const fs::path& path, SystemError* error) {
    if (!UsablePath(path)) {
        if (error) *error = ENOENT;
        return false;
    }
    const std::string& p = path.native();
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i < p.size() && p[i] != '/') continue;
        const std::string prefix = p.substr(0, i);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
            if (error) *error = static_cast<SystemError>(errno);
            return false;
        }
    }
    if (IsFolder(path)) return true;
    if (error) *error = ENOTDIR;
    return false;
}

// lastWrite is in nanoseconds, so 2 s and 5 ns give 2000000005.
bool ReadFileStamp(const fs::path& path, FileStamp* stamp, SystemError* error) {
    struct stat st;
    if (!UsablePath(path) || ::stat(path.c_str(), &st) != 0) {
        *error = UsablePath(path) ? static_cast<SystemError>(errno) : ENOENT;
        return false;
    }
    stamp->size = static_cast<int64_t>(st.st_size);
    stamp->lastWrite = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Always false natively.
bool WrittenByAnother(const fs::path&) { return false; }

// Two paths are the same file when their device and inode numbers both match, so hard links and
// different spellings of one path agree. stat follows symbolic links.
bool SameFile(const fs::path& a, const fs::path& b) {
    struct stat sa, sb;
    return UsablePath(a) && UsablePath(b) && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
