#pragma once
// Files read and written as streams, in calls of at most 128 KiB, so that a novel of any size passes
// through a small buffer and is never held whole. Each failure keeps the system's error code, and SystemMessage turns
// it into the system's own words for the user.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// Largest number of bytes one read or write call moves, and the size of the buffers streams pass
// through. Chosen by measurement (bench/README.md): a buffer this small stays in the processor's own
// cache between the read that fills it and the write that empties it, so that a busy machine, whose
// other work takes the shared cache and the memory bus, slows the copy far less than with 1 MiB.
inline constexpr int64_t kStreamCallLimit = int64_t{128} << 10;

// A system error code: GetLastError() on Windows, errno natively. 0 means none.
using SystemError = uint32_t;

// The system's description of an error, without a trailing line break.
std::u16string SystemMessage(SystemError error);

// True when the same error would happen again for the next file in the same folder (disk full,
// access denied, the folder or device gone), so a run of writes should stop rather than go on.
bool ErrorWillRepeat(SystemError error);

// A file opened for reading: others free to read and write it meanwhile, or (KeepWritersOut) free
// only to read it, as long as it is open here.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    enum class Sharing { Everyone, KeepWritersOut };
    // False (with error()) when the file cannot be opened; a folder is not a file. KeepWritersOut
    // fails while another program has the file open for writing, and keeps out any that tries while
    // it is open here (on Windows; natively files have no sharing modes).
    bool Open(const std::filesystem::path& path, Sharing sharing = Sharing::Everyone);
    // The file's size when opened, in bytes.
    int64_t Size() const { return size_; }
    // Reads up to size bytes (at most kStreamCallLimit a call) at the current position: the number
    // read, 0 at the end, -1 on failure (with error()).
    int64_t Read(void* destination, int64_t size);
    // Moves the reading position to offset bytes from the start; false (with error()) on failure.
    bool Seek(int64_t offset);
    void Close();
    SystemError error() const { return error_; }

private:
    intptr_t handle_ = -1;
    int64_t size_ = 0;
    SystemError error_ = 0;
};

// A file being written. Create refuses to write over an existing file unless told to.
class OutputFile {
public:
    OutputFile();
    // An output file still open here was not finished: it is deleted.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    enum class Existing { Fail, Overwrite };
    bool Create(const std::filesystem::path& path, Existing existing);
    // Writes the file under its temporary name (TemporaryNameOf) and gives it path's name in Finish,
    // over any file of that name: whatever stops the work, path holds the whole file or what it held
    // before, never a part. A temporary file of an earlier, interrupted run is written over.
    bool CreateInPlaceOf(const std::filesystem::path& path);
    // Writes every byte, in calls of at most kStreamCallLimit; false (with error()) otherwise.
    bool Write(const void* data, int64_t size);
    // Flushes to the disk (FlushFileBuffers / fsync).
    bool Flush();
    // Hands what has been written so far to the disk without waiting for it, so that a Flush later
    // waits only for the last part. Natively a thread of the file's own flushes it (fdatasync) while
    // the writing goes on, asked again as soon as it is done; Windows' cache writes behind by itself.
    // Only a head start: a failure shows up in Flush.
    void StartFlush();
    // Closes the file and keeps it (under its final name, after CreateInPlaceOf); false when the close or
    // the rename fails (the file is then deleted).
    bool Finish();
    // Closes and deletes the file: nothing of a failed write is left behind.
    void Discard();
    SystemError error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

private:
    // The thread StartFlush starts natively: ended (and its error taken) before the file is flushed,
    // closed or deleted.
    struct Writeback;
    SystemError EndWriteback();

    intptr_t handle_ = -1;
    std::filesystem::path path_;
    std::filesystem::path final_;  // CreateInPlaceOf: the name the file takes when finished
    SystemError error_ = 0;
    std::unique_ptr<Writeback> writeback_;
};

// The name a file is written under until it is whole: path + ".tmp".
std::filesystem::path TemporaryNameOf(const std::filesystem::path& path);

// Whether a file or folder exists at path; IsFolder whether it is a folder.
bool PathExists(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
// Creates a folder and any missing parents; false (with *error) when it cannot be made.
bool CreateFolders(const std::filesystem::path& path, SystemError* error);
// What tells one version of a file from the next: its size and the time it was last written (in the
// system's own units: 100 ns since 1601 on Windows, ns since 1970 natively).
struct FileStamp {
    int64_t size = 0;
    int64_t lastWrite = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at path now; false (with *error) when it cannot be looked at. Looked up by the
// path, so that a file saved over this one by renaming counts as changed as well as one written in place.
bool ReadFileStamp(const std::filesystem::path& path, FileStamp* stamp, SystemError* error);
// True when another program has the file at path open for writing (or holds it without letting
// others read); always false natively.
bool WrittenByAnother(const std::filesystem::path& path);
// True when the two paths name the same existing file (same volume and file id, or inode natively).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);
