#pragma once
// The reading loop shared by the Windows and the native file operations: whole files are read in
// chunks straight into the result, sized by the file's length so that a large file is held once.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

// Bytes read at a time: small enough to scan for the end of a text while they are in the cache.
constexpr int64_t kReadChunk = 1 << 20;

// Offset of the first 0x00 or 0x1A byte in [p, p + n), or n when there is none.
inline int64_t TextEndIn(const char* p, int64_t n) {
    const void* zero = std::memchr(p, 0, static_cast<size_t>(n));
    const int64_t limit = zero ? static_cast<const char*>(zero) - p : n;
    const void* eof = std::memchr(p, 0x1A, static_cast<size_t>(limit));
    return eof ? static_cast<const char*>(eof) - p : limit;
}

// Reads until the end of the file with readChunk(destination, maximum), which returns the number of
// bytes read, 0 at the end, or a negative number on failure. expected is the number of bytes the
// file should still hold; a file that grows meanwhile is read to its new end. With stopAtTextEnd the
// result ends before the first 0x00 or 0x1A byte and reading stops there. False on failure.
template <class ReadChunk>
bool ReadToEnd(ReadChunk readChunk, int64_t expected, bool stopAtTextEnd, std::string& out) {
    out.clear();
    out.resize(static_cast<size_t>(std::max<int64_t>(expected, 0)));
    int64_t have = 0;
    char probe[4096];
    for (;;) {
        const int64_t room = static_cast<int64_t>(out.size()) - have;
        // Once the expected bytes are in, a small probe tells the end from growth without doubling
        // the buffer of a large file.
        char* target = room > 0 ? out.data() + have : probe;
        const int64_t got = readChunk(target, room > 0 ? std::min(room, kReadChunk) : int64_t{sizeof probe});
        if (got < 0) {
            out.clear();
            return false;
        }
        if (got == 0) break;
        if (room <= 0) {
            out.append(probe, static_cast<size_t>(got));
            out.resize(std::max(out.size(), static_cast<size_t>(have + got) * 3 / 2));
        }
        if (stopAtTextEnd) {
            const int64_t end = TextEndIn(out.data() + have, got);
            if (end < got) {
                have += end;
                break;
            }
        }
        have += got;
    }
    out.resize(static_cast<size_t>(have));
    return true;
}
