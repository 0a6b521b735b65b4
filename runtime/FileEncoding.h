#pragma once
// The encoding of a file on disk: told from its head at once, then checked against the whole file
// before a split or a replace relies on it. Portable.

#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

struct FileEncoding {
    // Undecided: a text whose bytes up to where the look stopped are all ASCII (progress said stop);
    // detected is then what those bytes say, GBK.
    enum class Status { Text, Unreadable, NotText, Undecided } status = Status::Unreadable;
    DetectedEncoding detected;  // when status is Text or Undecided
    int64_t size = 0;           // the file's size in bytes
    SystemError error = 0;      // when Unreadable
};

// Reads the file's head and decides (DetectEncoding): a byte-order mark or zero bytes (UTF-16, or no
// text) from its first sampleSize + 3 bytes. Between GBK and UTF-8 the sample that decides is the
// sampleSize + 4 bytes from just before the first byte that is not ASCII, wherever that lies; the
// three bytes beyond sampleSize make whole a character that the sample's end falls in. A zero byte
// found after a head without any makes the file not a text. While looking for that first byte, progress
// (when given) is told the bytes read so far and the file's size after each block; false stops the look.
FileEncoding DetectFileEncoding(const std::filesystem::path& path, size_t sampleSize = kEncodingSampleSize,
                                const std::function<bool(int64_t done, int64_t total)>& progress = {});

// How far DetectFileEncodingFromHead looks for the first byte that is not ASCII.
inline constexpr int64_t kHeadScanLimit = int64_t{4} << 20;
// DetectFileEncoding that reads no further than about kHeadScanLimit bytes, so that a window can call it
// for any file at once: a file longer than that and ASCII so far is Undecided, to be looked at again
// off the window's thread.
FileEncoding DetectFileEncodingFromHead(const std::filesystem::path& path);

// What reading the whole file found of the encoding its head gave.
struct EncodingCheck {
    enum class Status {
        Valid,       // every byte is of the encoding
        Unreadable,  // reading failed (error)
        NotText,     // a zero byte in a file that is not UTF-16, at offset
        NotUtf8,     // UTF-8 up to offset, and then not
        Stopped,     // the progress callback stopped the check
    } status = Status::Valid;
    int64_t offset = 0;  // from the file's start, its byte-order mark included
    bool fourByteCharacters = false;  // GBK holding GB18030's four-byte characters
    SystemError error = 0;
};

// Called after each block with the bytes read so far and the file's size; false stops the check.
using CheckProgress = std::function<bool(int64_t done, int64_t total)>;

// Reads the file after its byte-order mark through an EncodingValidator. chosen: the user chose the
// encoding knowing the bytes are not all of it, and only zero bytes count.
EncodingCheck CheckFileEncoding(const std::filesystem::path& path, const DetectedEncoding& detected,
                                bool chosen = false, const CheckProgress& progress = {});
