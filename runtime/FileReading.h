#pragma once
// The reading loop shared by the Windows and the native file operations: whole files are read in
// chunks into the result, sized by the file's length so that a large file is held once.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

// Bytes read at a time: small enough to stay in the processor's cache while they are scanned for
// the end of a text and appended to the result.
constexpr int64_t kReadChunk = 256 << 10;

// Offset of the first 0x00 or 0x1A byte in [p, p + n), or n when there is none.
inline int64_t TextEndIn(const char* p, int64_t n) {
    const void* zero = std::memchr(p, 0, static_cast<size_t>(n));
    const int64_t limit = zero ? static_cast<const char*>(zero) - p : n;
    const void* eof = std::memchr(p, 0x1A, static_cast<size_t>(limit));
    return eof ? static_cast<const char*>(eof) - p : limit;
}

// Reads until the end of the file with readChunk(destination, maximum), which returns the number of
// bytes read, 0 at the end, or a negative number on failure. expected is the number of bytes the
// file should still hold: the result is sized for them at once, so that a large file is held once;
// a file that grows meanwhile is read to its new end. With stopAtTextEnd the result ends before the
// first 0x00 or 0x1A byte and reading stops there. False on failure.
//
// The bytes come through a small buffer and are appended from there. Reading straight into the
// result would need it zero-filled first, and for a file of hundreds of megabytes that extra pass
// over fresh memory costs more than copying out of the cache.
template <class ReadChunk>
bool ReadToEnd(ReadChunk readChunk, int64_t expected, bool stopAtTextEnd, std::string& out) {
    out.clear();
    out.reserve(static_cast<size_t>(std::max<int64_t>(expected, 0)));
    const std::unique_ptr<char[]> chunk(new char[kReadChunk]);
    for (;;) {
        const int64_t got = readChunk(chunk.get(), kReadChunk);
        if (got < 0) {
            out.clear();
            return false;
        }
        if (got == 0) break;
        const int64_t keep = stopAtTextEnd ? TextEndIn(chunk.get(), got) : got;
        out.append(chunk.get(), static_cast<size_t>(keep));
        if (keep < got) break;
    }
    return true;
}
