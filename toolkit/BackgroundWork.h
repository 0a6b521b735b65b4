#pragma once
// Long work on a worker thread while the GUI thread goes on dispatching messages, so the window keeps
// painting and answering. The job checks a stop request at its safe points and reports progress; the
// progress and the job's end reach the GUI thread as posted messages, and the callbacks run there:
// only the GUI thread touches windows.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Where a job has got to: steps (pieces, blocks) and bytes, each out of a total when known.
struct WorkProgress {
    int64_t steps = 0;
    int64_t totalSteps = 0;
    int64_t bytes = 0;
    int64_t totalBytes = 0;
};

// What a running job sees of its caller. Used on the worker thread; one made by a caller that runs a
// job in place reports to nobody.
class WorkContext {
public:
    // True once Stop() was called: the job should end at its next safe point.
    bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }
    // The latest progress; the GUI thread sees at most a few reports a second, always the newest.
    void Report(const WorkProgress& progress);

private:
    friend class BackgroundWork;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    WorkProgress latest_;
    bool posted_ = false;
    ULONGLONG lastPost_ = 0;
    HWND receiver_ = nullptr;
    UINT message_ = 0;
    WPARAM job_ = 0;
};

class BackgroundWork {
public:
    BackgroundWork();
    // A job still running is asked to stop and waited for; its onFinished does not run.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    using Job = std::function<void(WorkContext& context)>;

    // Runs job on a worker thread. onProgress runs on this (the GUI) thread with the newest report;
    // onFinished runs on this thread once the worker has ended. False when a job is still running or
    // no thread could be started.
    bool Start(Job job, std::function<void(const WorkProgress&)> onProgress, std::function<void()> onFinished);
    // Whether a job has been started and its onFinished has not run yet.
    bool Running() const { return running_; }
    // Asks the running job to stop at its next safe point; returns at once.
    void Stop();
    // Blocks until the worker has ended, then runs onFinished (when it has not run yet).
    void Wait();

private:
    class Receiver;
    void Finished(WPARAM job);
    void Progressed(WPARAM job);

    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<WorkContext> context_;
    std::thread worker_;
    std::function<void(const WorkProgress&)> onProgress_;
    std::function<void()> onFinished_;
    WPARAM job_ = 0;
    bool running_ = false;
};
