#pragma once
// ByteText and ByteBuffer: byte strings with their length in bytes.
//
// ByteText holds GBK (code page 936) text; positions are 1-based byte positions and every size is
// 64-bit, so texts past 2 GiB work. ByteBuffer holds raw bytes, such as a whole file. Both are plain
// values: they own their bytes and copy them on copy.

#include <cstdint>
#include <string>
#include <utility>

class ByteText {
public:
    ByteText() = default;
    ByteText(const char* zeroTerminated) : bytes_(zeroTerminated ? zeroTerminated : "") {}
    ByteText(const char* data, int64_t size) : bytes_(data, static_cast<size_t>(size)) {}
    explicit ByteText(std::string bytes) : bytes_(std::move(bytes)) {}

    const char* data() const { return bytes_.data(); }
    int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    const std::string& str() const { return bytes_; }
    std::string& str() { return bytes_; }

    ByteText& operator+=(const ByteText& other) {
        bytes_ += other.bytes_;
        return *this;
    }
    friend ByteText operator+(ByteText a, const ByteText& b) {
        a += b;
        return a;
    }
    friend bool operator==(const ByteText& a, const ByteText& b) { return a.bytes_ == b.bytes_; }
    friend bool operator!=(const ByteText& a, const ByteText& b) { return !(a == b); }

private:
    std::string bytes_;
};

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
