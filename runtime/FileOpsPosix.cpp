// The file operations natively: the path's bytes name the file as they stand. Used by the native
// tests and the benchmark; the program itself uses the Windows version.
#include "runtime/FileNumbers.h"
#include "runtime/FileOps.h"
#include "runtime/FileReading.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes handed to one write call; large pieces go out in several.
constexpr int64_t kWriteChunk = int64_t{1} << 30;

// A zero byte would end the C string that open receives and so name a different file, so paths
// holding one are refused like empty ones.
bool UsablePath(const ByteText& path) {
    return !path.empty() && std::memchr(path.data(), 0, static_cast<size_t>(path.size())) == nullptr;
}

int OpenPath(const std::string& path, int flags, mode_t mode = 0) {
    int fd;
    // The open is retried when a signal interrupts it; O_CLOEXEC keeps the descriptor out of child
    // processes.
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A write may take fewer bytes than asked, so the loop advances by what went out; a write of 0
// counts as failure rather than looping forever.
bool WriteAll(int fd, const char* data, int64_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min(size, kWriteChunk)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Reads the rest of an open file; expected is what fstat says remains.
bool ReadRest(int fd, bool stopAtTextEnd, std::string& out) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    int64_t expected = 0;
    // Only a regular file has a size worth reserving for: a 1000-byte file read from offset 200
    // expects 800; otherwise expected stays 0 and the result grows as read.
    if (S_ISREG(st.st_mode)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        expected = at < 0 ? 0 : static_cast<int64_t>(st.st_size) - at;
    }
    return ReadToEnd(
        [fd](char* to, int64_t max) -> int64_t {
            ssize_t n;
            do {
                n = ::read(fd, to, static_cast<size_t>(max));
            } while (n < 0 && errno == EINTR);
            return n;
        },
        expected, stopAtTextEnd, out);
}

}  // namespace

bool TryReadFileBytes(const ByteText& path, ByteBuffer& out) {
    // Cleared first so that every failure leaves out empty.
    out = ByteBuffer();
    if (!UsablePath(path)) return false;
    const int fd = OpenPath(path.str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ReadRest(fd, false, out.str());
    ::close(fd);
    return ok;
}

bool WriteFileRange(const ByteText& path, const char* data, int64_t size) {
    if (!UsablePath(path) || size < 0) return false;
    const int fd = OpenPath(path.str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, data, size);
    // The close result counts as well as the write result, since an error may surface only at
    // close; the descriptor is closed even after a failed write.
    return ::close(fd) == 0 && written;
}

int32_t OpenFileNumber(const ByteText& path) {
    if (!UsablePath(path)) return 0;
    const int fd = OpenPath(path.str(), O_RDONLY);
    if (fd < 0) return 0;
    struct stat st;
    // open succeeds on a directory for reading, so directories are refused here and never get a
    // file number.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    return AddFileNumber(fd);
}

ByteText ReadTextFromFile(int32_t fileNumber) {
    intptr_t fd = -1;
    if (!FindFileNumber(fileNumber, &fd)) return {};
    std::string text;
    // Reading starts at the descriptor's current position, so later calls continue where earlier
    // ones stopped.
    if (!ReadRest(static_cast<int>(fd), true, text)) return {};
    return ByteText(std::move(text));
}

void CloseFileNumber(int32_t fileNumber) {
    intptr_t fd = -1;
    if (RemoveFileNumber(fileNumber, &fd)) ::close(static_cast<int>(fd));
}
