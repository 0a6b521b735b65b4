#pragma once
// Rewrites a text in place, 64 bytes at a time, where the result is never longer than what has been
// read so far: each block keeps the bytes its mask names, packed down to the write position.
//
// Replacing in a text of hundreds of megabytes keeps millions of short runs. Copying run by run
// costs a mispredicted branch or two per run; packing a whole block by its mask costs the same
// whatever the runs look like. With SSSE3 (checked at run time) eight bytes are packed at once by a
// byte shuffle; without it, byte by byte without branches.

#include <cstddef>
#include <cstdint>

class InPlaceWriter {
public:
    static constexpr size_t kBlock = 64;

    InPlaceWriter(char* text, size_t size) : text_(text), size_(size) {}

    // Appends the bytes of the block at from (64 bytes, or fewer at the text's end) whose bits are
    // set in keep, in order. from must lie at or after the write position; the bytes before
    // from + 64 count as read afterwards.
    void KeepBlock(size_t from, uint64_t keep);

    size_t written() const { return written_; }

private:
    char* text_;
    size_t size_;
    size_t written_ = 0;
};
