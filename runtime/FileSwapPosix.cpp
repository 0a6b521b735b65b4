// Swapping a file in natively: a rename over the original, then the folder flushed.
#include "runtime/FileSwap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;

bool UsablePath(const fs::path& path) { return !path.empty() && path.native().find('\0') == std::string::npos; }

void FlushFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Only the rename's durability is at stake here, never the content: a failure changes nothing.
    if (::fsync(fd) != 0) errno = 0;
    ::close(fd);
}

}  // namespace

bool CanReplaceFile(const fs::path& path, SystemError* error) {
    struct stat st;
    if (!UsablePath(path) || ::stat(path.c_str(), &st) != 0) {
        *error = UsablePath(path) ? static_cast<SystemError>(errno) : ENOENT;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *error = EISDIR;
        return false;
    }
    // Without write permission the file counts as read-only, even for a user whom the system would
    // let replace it anyway (root).
    if ((st.st_mode & S_IWUSR) == 0) {
        *error = EACCES;
        return false;
    }
    return true;
}

FileSwap SwapInReplacement(const fs::path& path, const fs::path& replacement, PreviousVersion) {
    FileSwap swap;
    const std::string& target = path.native();
    struct stat original;
    if (::stat(target.c_str(), &original) == 0) {
        // Keeping the owner needs the right to give files away; without it the file becomes ours.
        if (::chmod(replacement.c_str(), original.st_mode & 07777) != 0 ||
            ::chown(replacement.c_str(), original.st_uid, original.st_gid) != 0)
            errno = 0;
    }
    if (!UsablePath(path) || ::rename(replacement.c_str(), target.c_str()) != 0) {
        swap.error = UsablePath(path) ? static_cast<SystemError>(errno) : ENOENT;
        ::unlink(replacement.c_str());
        return swap;
    }
    FlushFolderOf(target);
    swap.status = FileSwap::Status::Replaced;
    return swap;
}
