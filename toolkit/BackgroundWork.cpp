/*
 * Runs one job at a time on a worker thread and brings its progress and its end back to the GUI
 * thread. Start makes a message-only Receiver window once and a fresh WorkContext per job. The
 * worker's Report posts a progress message at most once per interval, and only after the previous
 * one was read, and the worker posts a finished message when the job returns. The Receiver hands
 * both messages to Progressed and Finished, which drop any message tagged with an older job
 * number; Finished joins the worker and then runs onFinished.
 */
#include "toolkit/BackgroundWork.h"

#include "toolkit/MessageTarget.h"

#include <system_error>
#include <utility>

namespace {

// Both messages carry the job number in wParam, so a message left from an earlier job can be told
// apart.
constexpr UINT kProgressMessage = WM_APP + 0x51;
constexpr UINT kFinishedMessage = WM_APP + 0x52;
// Progress more often than this would only cost the GUI thread repaints nobody can read.
constexpr ULONGLONG kProgressInterval = 100;

}  // namespace

// A message-only window on the GUI thread that the worker posts to.
class BackgroundWork::Receiver : public MessageTarget {
public:
    explicit Receiver(BackgroundWork& owner) : owner_(owner) {
        const wchar_t* name = RegisterTargetClass(L"TarnelBackgroundWork", nullptr, nullptr);
        hWnd_ = CreateWindowExW(0, name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                static_cast<MessageTarget*>(this));
    }
    ~Receiver() override {
        if (hWnd_) DestroyWindow(hWnd_);
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    HWND Handle() const { return hWnd_; }

    bool HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        switch (message) {
        case kProgressMessage:
            owner_.Progressed(wParam);
            break;
        case kFinishedMessage:
            owner_.Finished(wParam);
            break;
        case WM_NCDESTROY:
            hWnd_ = nullptr;
            return false;
        default:
            return false;
        }
        result = 0;
        return true;
    }

private:
    BackgroundWork& owner_;
    HWND hWnd_ = nullptr;
};

void WorkContext::Report(const WorkProgress& progress) {
    const std::lock_guard<std::mutex> lock(mutex_);
    latest_ = progress;
    const ULONGLONG now = GetTickCount64();
    // A context of no started job (a job run in place) has nobody to tell.
    if (!receiver_ || posted_ || now - lastPost_ < kProgressInterval) return;
    // posted_ stays true until Progressed has read latest_, so at most one progress message waits
    // in the queue; reports made meanwhile only overwrite latest_.
    posted_ = true;
    lastPost_ = now;
    PostMessageW(receiver_, message_, job_, 0);
}

BackgroundWork::BackgroundWork() = default;

BackgroundWork::~BackgroundWork() {
    if (worker_.joinable()) {
        context_->stop_ = true;
        worker_.join();
    }
}

bool BackgroundWork::Start(Job job, std::function<void(const WorkProgress&)> onProgress,
                           std::function<void()> onFinished) {
    if (running_) return false;
    if (!receiver_) receiver_ = std::make_unique<Receiver>(*this);
    if (!receiver_->Handle()) return false;
    context_ = std::make_unique<WorkContext>();
    context_->receiver_ = receiver_->Handle();
    context_->message_ = kProgressMessage;
    // Each start numbers the job anew; messages still queued from a previous job then fail the
    // job_ check in Progressed and Finished.
    context_->job_ = ++job_;
    onProgress_ = std::move(onProgress);
    onFinished_ = std::move(onFinished);
    // The worker gets a raw pointer; context_ is replaced only by the next Start, which refuses
    // while running_ holds, and Finished joins the worker before clearing running_.
    WorkContext* context = context_.get();
    try {
        worker_ = std::thread([job = std::move(job), context] {
            try {
                job(*context);
            } catch (...) {
                // An exception must not end the program from a worker; the job's results say what was done.
            }
            PostMessageW(context->receiver_, kFinishedMessage, context->job_, 0);
        });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = true;
    return true;
}

void BackgroundWork::Stop() {
    if (running_) context_->stop_ = true;
}

void BackgroundWork::Wait() {
    // Finished joins the worker, so this blocks until the job ends; the worker's later finished
    // message then fails the running_ check.
    if (running_) Finished(job_);
}

void BackgroundWork::Progressed(WPARAM job) {
    if (!running_ || job != job_) return;
    WorkProgress progress;
    {
        const std::lock_guard<std::mutex> lock(context_->mutex_);
        progress = context_->latest_;
        context_->posted_ = false;
    }
    if (onProgress_) onProgress_(progress);
}

void BackgroundWork::Finished(WPARAM job) {
    if (!running_ || job != job_) return;
    worker_.join();
    running_ = false;
    onProgress_ = nullptr;
    // Moved out first: onFinished may start the next job.
    const std::function<void()> finished = std::move(onFinished_);
    onFinished_ = nullptr;
    if (finished) finished();
}
