#pragma once
// The stages of a streamed rewrite hand their output on in chunks: a stage appends small pieces (a
// run of kept text, a replacement) to a ChunkBuffer, which passes them to the next stage in chunks of
// up to its capacity, so that the stage after it (another filter, or the file being written) is
// called once a chunk rather than once a piece.

#include <cstddef>
#include <cstring>
#include <memory>

class ChunkSink {
public:
    virtual ~ChunkSink() = default;
    // Takes the next bytes of the stream; false when they cannot be taken (the file cannot be
    // written): the stream then stops.
    virtual bool Take(const unsigned char* data, size_t size) = 0;
};

class ChunkBuffer {
public:
    ChunkBuffer(ChunkSink& sink, size_t capacity)
        : sink_(sink), capacity_(capacity), bytes_(new unsigned char[capacity]) {}

    void Append(const unsigned char* data, size_t size) {
        if (size <= capacity_ - filled_) {
            std::memcpy(bytes_.get() + filled_, data, size);
            filled_ += size;
        } else {
            AppendLarge(data, size);
        }
    }
    // The same for pieces that are mostly short, where at least kPadding bytes may be read from data
    // whatever size is: those go in with one fixed-size copy rather than a call.
    static constexpr size_t kPadding = 16;
    void AppendPadded(const unsigned char* data, size_t size) {
        if (size <= kPadding && capacity_ - filled_ >= kPadding) {
            std::memcpy(bytes_.get() + filled_, data, kPadding);
            filled_ += size;
        } else {
            Append(data, size);
        }
    }
    // Writing in place, for a stage that puts out many short pieces: Reserve makes room for size
    // bytes (all there is when the capacity is smaller: the room ends at Limit) and returns where the
    // next bytes go; Written takes what was put there, up to end. Nothing else may be appended meanwhile.
    unsigned char* Reserve(size_t size) {
        if (capacity_ - filled_ < size) Flush();
        return bytes_.get() + filled_;
    }
    unsigned char* Limit() const { return bytes_.get() + capacity_; }
    void Written(const unsigned char* end) { filled_ = static_cast<size_t>(end - bytes_.get()); }
    // Hands on what is held; false once the sink has refused anything.
    bool Flush() {
        if (filled_ != 0 && ok_) ok_ = sink_.Take(bytes_.get(), filled_);
        filled_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    void AppendLarge(const unsigned char* data, size_t size) {
        const size_t room = capacity_ - filled_;
        std::memcpy(bytes_.get() + filled_, data, room);
        filled_ = capacity_;
        Flush();
        data += room;
        size -= room;
        // A long run goes on as it is, without a copy.
        if (size >= capacity_) {
            if (ok_) ok_ = sink_.Take(data, size);
            return;
        }
        std::memcpy(bytes_.get(), data, size);
        filled_ = size;
    }

    ChunkSink& sink_;
    size_t capacity_;
    std::unique_ptr<unsigned char[]> bytes_;
    size_t filled_ = 0;
    bool ok_ = true;
};
