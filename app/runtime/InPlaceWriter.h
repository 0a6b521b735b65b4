#pragma once
// Rewrites a text in place where the result is never longer than what has been read so far: kept
// runs of the text move down over removed bytes, and short replacement texts go in between.
//
// Replacing in a text of hundreds of megabytes moves millions of short runs, so a library call
// per run costs more than the copy itself. Once the write position trails the read position by 16
// bytes or more, runs move in whole 16-byte chunks that may run up to 15 bytes past a run's end:
// those bytes land on text that has already been read, and what is written next covers them (or
// the final length cuts them off). Closer than that, runs are copied exactly.

#include <cstddef>
#include <cstdint>
#include <cstring>

class InPlaceWriter {
public:
    InPlaceWriter(char* text, size_t size) : text_(text), size_(size) {}

    // Appends the size bytes at from, which must lie at or after the write position. Everything
    // before from + size counts as read afterwards.
    void Keep(size_t from, size_t size) {
        if (from == written_) {
            written_ += size;
            return;
        }
        char* to = text_ + written_;
        const char* source = text_ + from;
        written_ += size;
        if (from - (to - text_) >= kChunk && from + Rounded(size) <= size_) {
            for (size_t done = 0; done < size; done += kChunk) Chunk(to + done, source + done);
            return;
        }
        for (; size >= 8; size -= 8, to += 8, source += 8) std::memcpy(to, source, 8);
        for (; size != 0; --size) *to++ = *source++;
    }

    // Appends size bytes from elsewhere; they must fit before the first byte not yet read.
    void Put(const char* bytes, size_t size) {
        std::memcpy(text_ + written_, bytes, size);
        written_ += size;
    }

    // The same for size <= 16 bytes held in a 16-byte buffer; readTo is the first byte not yet read.
    void PutPadded(const char (&padded)[16], size_t size, size_t readTo) {
        if (readTo - written_ >= kChunk) {
            Chunk(text_ + written_, padded);
        } else {
            std::memcpy(text_ + written_, padded, size);
        }
        written_ += size;
    }

    size_t written() const { return written_; }

private:
    static constexpr size_t kChunk = 16;
    static size_t Rounded(size_t size) { return (size + kChunk - 1) / kChunk * kChunk; }
    static void Chunk(char* to, const char* from) {
        char chunk[kChunk];
        std::memcpy(chunk, from, kChunk);
        std::memcpy(to, chunk, kChunk);
    }

    char* text_;
    size_t size_;
    size_t written_ = 0;
};
