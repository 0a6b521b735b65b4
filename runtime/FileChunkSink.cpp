#include "runtime/FileChunkSink.h"

#include <algorithm>
#include <cstring>
#include <system_error>

FileChunkSink::FileChunkSink(OutputFile& file, size_t blockSize)
#ifdef TARNEL_SMALL_BLOCKS
    : file_(file), blockSize_(std::min<size_t>(blockSize, 64)) {
#else
    : file_(file), blockSize_(blockSize) {
#endif
}

FileChunkSink::~FileChunkSink() { Drop(); }

bool FileChunkSink::Take(const unsigned char* data, size_t size) {
    while (size > 0) {
        if (!filling_ && !(filling_ = FreeBlock())) return false;
        const size_t n = std::min(size, blockSize_ - filled_);
        std::memcpy(filling_ + filled_, data, n);
        filled_ += n;
        data += n;
        size -= n;
        if (filled_ == blockSize_) Hand();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    return !failed_;
}

bool FileChunkSink::Finish() {
    if (filling_ && filled_ > 0) Hand();
    Join();
    filling_ = nullptr;
    free_.clear();
    full_.clear();
    for (std::unique_ptr<unsigned char[]>& block : blocks_) block.reset();
    made_ = 0;
    return !failed_;
}

void FileChunkSink::Drop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        dropped_ = true;
    }
    Join();
}

void FileChunkSink::Join() {
    if (!writer_.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

// A block to fill: one made, or one the thread has written; none once a write has failed.
unsigned char* FileChunkSink::FreeBlock() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (made_ < kBlocks && free_.empty()) {
        blocks_[made_].reset(new unsigned char[blockSize_]);
        return blocks_[made_++].get();
    }
    changed_.wait(lock, [this] { return !free_.empty() || failed_; });
    if (failed_) return nullptr;
    unsigned char* block = free_.back();
    free_.pop_back();
    return block;
}

void FileChunkSink::Hand() {
    const Block block{filling_, filled_};
    filling_ = nullptr;
    filled_ = 0;
    if (!writer_.joinable() && handed_++ == 1) {
        try {
            writer_ = std::thread([this] { WriteBehind(); });
        } catch (const std::system_error&) {
            // Written here as the blocks fill.
        }
    }
    if (!writer_.joinable()) {
        const bool written = !failed_ && Write(block);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!written) failed_ = true;
        free_.push_back(block.data);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        full_.push_back(block);
    }
    changed_.notify_all();
}

bool FileChunkSink::Write(const Block& block) {
    if (!file_.Write(block.data, static_cast<int64_t>(block.size))) return false;
    unflushed_ += static_cast<int64_t>(block.size);
    if (unflushed_ >= kFlushStep) {
        file_.StartFlush();
        unflushed_ = 0;
    }
    return true;
}

void FileChunkSink::WriteBehind() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !full_.empty() || stopping_ || dropped_; });
        // After a failure, or once the work is dropped, the rest is not written: the file is discarded.
        if (dropped_ || failed_) return;
        if (full_.empty()) return;
        const Block block = full_.front();
        full_.pop_front();
        lock.unlock();
        const bool written = Write(block);
        lock.lock();
        free_.push_back(block.data);
        if (!written) failed_ = true;
        changed_.notify_all();
    }
}
