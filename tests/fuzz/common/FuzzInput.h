#pragma once
// Takes the fuzzer's bytes apart: a few leading bytes choose how a target runs, the rest is its text.
// Running out of bytes gives zeros, so that every input, however short, is a valid case.

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    // The next count bytes (fewer when the input ends first).
    std::string Bytes(size_t count) {
        const size_t taken = count < size_ - at_ ? count : size_ - at_;
        std::string bytes(reinterpret_cast<const char*>(data_ + at_), taken);
        at_ += taken;
        return bytes;
    }
    std::string Rest() { return Bytes(size_ - at_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A small deterministic generator for the sizes of the chunks a stream is fed in.
class ChunkSizes {
public:
    explicit ChunkSizes(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    size_t Next(size_t most) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return 1 + state_ % most;
    }

private:
    uint32_t state_;
};
