#include "runtime/FileChunkSink.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace {

// On Windows the fault tests fail the nth file call of a replace and expect the same call each time.
#ifdef _WIN32
constexpr bool kWriteOnThread = false;
#else
constexpr bool kWriteOnThread = true;
#endif

}  // namespace

FileChunkSink::FileChunkSink(OutputFile& file) : file_(file) {
    if (!kWriteOnThread) return;
    const size_t each = static_cast<size_t>(kStreamCallLimit);
    buffers_.reset(new unsigned char[kBuffers * each]);
    for (size_t i = 0; i < kBuffers; ++i) free_.push_back(buffers_.get() + i * each);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: each chunk is written at once.
        buffers_.reset();
        free_.clear();
    }
}

FileChunkSink::~FileChunkSink() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool FileChunkSink::Write(const unsigned char* data, size_t size) {
    if (!file_.Write(data, static_cast<int64_t>(size))) return false;
    unflushed_ += static_cast<int64_t>(size);
    if (unflushed_ >= kFlushStep) {
        file_.StartFlush();
        unflushed_ = 0;
    }
    return true;
}

bool FileChunkSink::Take(const unsigned char* data, size_t size) {
    if (!thread_.joinable()) {
        if (!failed_ && !Write(data, size)) failed_ = true;
        return !failed_;
    }
    while (size > 0) {
        const size_t part = std::min(size, static_cast<size_t>(kStreamCallLimit));
        unsigned char* buffer;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return !free_.empty() || failed_; });
            if (failed_) return false;
            buffer = free_.back();
            free_.pop_back();
        }
        std::memcpy(buffer, data, part);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            waiting_.push_back({buffer, part});
        }
        changed_.notify_all();
        data += part;
        size -= part;
    }
    return true;
}

bool FileChunkSink::Drain() {
    if (!thread_.joinable()) return !failed_;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return (waiting_.empty() && !writing_) || failed_; });
    return !failed_;
}

void FileChunkSink::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || stop_; });
        if (stop_) return;
        const Chunk chunk = waiting_.front();
        waiting_.pop_front();
        writing_ = true;
        lock.unlock();
        const bool written = Write(chunk.bytes, chunk.size);
        lock.lock();
        writing_ = false;
        free_.push_back(chunk.bytes);
        if (!written) failed_ = true;
        changed_.notify_all();
        if (failed_) return;
    }
}
