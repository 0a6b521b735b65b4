#pragma once
// ByteBuffer: raw bytes with their length, such as an embedded picture or icon. A plain value: it owns
// its bytes and copies them on copy.

#include <cstdint>
#include <string>
#include <utility>

class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const void* data, int64_t size) : bytes_(static_cast<const char*>(data), static_cast<size_t>(size)) {}
    explicit ByteBuffer(std::string bytes) : bytes_(std::move(bytes)) {}

    const char* data() const { return bytes_.data(); }
    char* data() { return bytes_.data(); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(bytes_.data()); }
    int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    void resize(int64_t size) { bytes_.resize(static_cast<size_t>(size)); }
    const std::string& str() const { return bytes_; }
    std::string& str() { return bytes_; }

    friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const ByteBuffer& a, const ByteBuffer& b) { return !(a == b); }

private:
    std::string bytes_;
};
