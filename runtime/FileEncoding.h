#pragma once
// The encoding of a file on disk, told from its head. Portable.

#include "runtime/ByteText.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstdint>

struct FileEncoding {
    enum class Status { Text, Unreadable, NotText } status = Status::Unreadable;
    DetectedEncoding detected;  // when status is Text
    int64_t size = 0;           // the file's size in bytes
    SystemError error = 0;      // when Unreadable
};

// Reads the file's first kEncodingSampleSize bytes and decides; while what was read is plain ASCII
// (an English preface, say) it reads on, block by block, until the first byte that decides between GBK
// and UTF-8 or the end of the file.
FileEncoding DetectFileEncoding(const ByteText& path);
