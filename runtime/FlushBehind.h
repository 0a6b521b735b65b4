#pragma once
// A thread of a file's own that flushes what has been written so far while the writing goes on, asked
// again as soon as it is done, so that the flush at the end waits only for what came after the last of
// its flushes. Part of OutputFile's inner workings. Portable: the flush itself is the system's.

#include "runtime/StreamFile.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

class FlushBehind {
public:
    // flush: hands what has been written so far to the disk and waits for it; 0, or the system's
    // reason it failed. The thread starts here (std::system_error when none can be had).
    explicit FlushBehind(std::function<SystemError()> flush) : flush_(std::move(flush)), thread_([this] { Run(); }) {}
    FlushBehind(const FlushBehind&) = delete;
    FlushBehind& operator=(const FlushBehind&) = delete;
    ~FlushBehind() { End(); }

    void Ask() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            asked_ = true;
        }
        wake_.notify_one();
    }

    // Waits for a flush in progress, stops the thread and returns the error of the flush that failed,
    // if one did (the system may report such an error once only: a later flush need not see it again).
    SystemError End() {
        if (thread_.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                stop_ = true;
            }
            wake_.notify_one();
            thread_.join();
        }
        return error_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return asked_ || stop_; });
            if (stop_) return;
            asked_ = false;
            lock.unlock();
            const SystemError error = flush_();
            lock.lock();
            if (error != 0) {
                error_ = error;
                return;
            }
        }
    }

    std::function<SystemError()> flush_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false;
    bool stop_ = false;
    SystemError error_ = 0;
    std::thread thread_;  // last: it starts once the rest is ready
};
