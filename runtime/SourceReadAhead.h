#pragma once
// The source of a split read ahead of its copying, in order, by a thread of its own: part of the
// split's inner workings (PieceWriter.cpp), not for use elsewhere. Portable.

#include "runtime/StreamFile.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace split_detail {

// Reads a file from one position to its planned size in order, a call of kStreamCallLimit bytes at a
// time, on a thread of its own and into a ring of kSlots buffers, while the caller takes the bytes in
// the same order and writes them. So the reading's calls and the writing's run on two cores at once.
// Each side waits only when the ring is full (the reader) or empty (the caller), and is woken only
// once a group of buffers is ready for it or the reading has ended: a wait and a wake cost system
// calls, so they come once for every kGroup buffers at the most, not for each.
class ReadAhead {
public:
    ReadAhead() = default;
    ~ReadAhead() { Stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Opens the file here and starts reading it at from, up to size bytes from its start. False (with
    // error()) when it cannot be opened or moved to from; false with error() 0 when no thread can be
    // had, for the caller to read the file itself.
    bool Start(const std::filesystem::path& path, int64_t from, int64_t size) {
        if (!file_.Open(path) || !file_.Seek(from)) {
            error_ = file_.error();
            return false;
        }
        buffers_.reset(new unsigned char[kSlots * static_cast<size_t>(kStreamCallLimit)]);
        start_ = from;
        size_ = size;
        ended_ = from >= size;
        if (ended_) return true;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            file_.Close();
            error_ = 0;
            return false;
        }
        return true;
    }

    // The bytes at from and after it, up to the end of one buffer (*data, *length > 0, valid until the
    // next call). from never goes back: buffers that end at or before it are given back to the reader
    // unread. False when the file could not be read that far (error()), 0 when it turned out shorter
    // than its planned size.
    bool Next(int64_t from, const unsigned char** data, int64_t* length) {
        for (;;) {
            if (held_ && from < heldEnd_) {
                *data = Slot(taken_) + (from - HeldStart());
                *length = heldEnd_ - from;
                return true;
            }
            if (held_) GiveBack();
            if (!Take()) return false;
        }
    }

    SystemError error() const { return error_; }

    // Ends the reading (waiting for a read under way) and closes the file. The file stays open until
    // then, as the split's other readers keep it: on Windows a piece that would take its name is
    // refused meanwhile.
    void Stop() {
        if (thread_.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            readerWake_.notify_one();
            thread_.join();
        }
        file_.Close();
    }

private:
    static constexpr int64_t kSlots = 8;
    static constexpr int64_t kGroup = 4;

    unsigned char* Slot(int64_t n) const { return buffers_.get() + (n % kSlots) * kStreamCallLimit; }
    int64_t HeldStart() const { return start_ + taken_ * kStreamCallLimit; }

    // Holds the next buffer the reader filled, waiting for it; false when the reading ended before it.
    bool Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (filled_ == taken_ && !ended_) {
            writerWaiting_ = true;
            writerWake_.wait(lock, [this] { return filled_ - taken_ >= kGroup || ended_; });
            writerWaiting_ = false;
        }
        if (filled_ == taken_) return false;
        held_ = true;
        heldEnd_ = HeldStart() + lengths_[taken_ % kSlots];
        return true;
    }

    void GiveBack() {
        held_ = false;
        bool wake;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++taken_;
            wake = readerWaiting_ && kSlots - (filled_ - taken_) >= kGroup;
        }
        if (wake) readerWake_.notify_one();
    }

    void Run() {
        for (int64_t n = 0;; ++n) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (n - taken_ >= kSlots) {
                    readerWaiting_ = true;
                    readerWake_.wait(lock, [&] { return stop_ || kSlots - (n - taken_) >= kGroup; });
                    readerWaiting_ = false;
                }
                if (stop_) return;
            }
            const int64_t at = start_ + n * kStreamCallLimit;
            const int64_t wanted = std::min(kStreamCallLimit, size_ - at);
            unsigned char* buffer = Slot(n);
            int64_t got = 0;
            bool failed = false;
            SystemError error = 0;
            while (got < wanted) {
                const int64_t read = file_.Read(buffer + got, wanted - got);
                if (read <= 0) {
                    // Failed, or the file ends short of its planned size (no system error).
                    failed = true;
                    error = read < 0 ? file_.error() : 0;
                    break;
                }
                got += read;
            }
            bool wake;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (failed) {
                    error_ = error;
                    ended_ = true;
                } else {
                    lengths_[n % kSlots] = got;
                    filled_ = n + 1;
                    ended_ = at + got >= size_;
                }
                wake = writerWaiting_ && (filled_ - taken_ >= kGroup || ended_);
            }
            if (wake) writerWake_.notify_one();
            if (failed || at + got >= size_) return;
        }
    }

    InputFile file_;
    std::unique_ptr<unsigned char[]> buffers_;
    int64_t start_ = 0;
    int64_t size_ = 0;
    // The caller's side: whether it holds buffer number taken_, and where that buffer's bytes end.
    bool held_ = false;
    int64_t heldEnd_ = 0;
    // Shared, under mutex_: buffers filled and given back so far (numbered from 0 on), the lengths
    // of those filled, whether the reading has ended (failed, error_ says why) and who waits.
    int64_t filled_ = 0;
    int64_t taken_ = 0;
    int64_t lengths_[kSlots] = {};
    bool ended_ = false;
    bool stop_ = false;
    bool readerWaiting_ = false;
    bool writerWaiting_ = false;
    SystemError error_ = 0;
    std::mutex mutex_;
    std::condition_variable readerWake_;
    std::condition_variable writerWake_;
    std::thread thread_;
};

}  // namespace split_detail
