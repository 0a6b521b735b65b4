/*
 * Runs a page's work through BackgroundWork, or in place when Start refuses, and wraps it with the
 * button, focus and status handling. A then passed to Stop is kept in then_ until the finished
 * step consumes it.
 */
#include "toolkit/PageJob.h"

#include "toolkit/Control.h"

#include <utility>

PageJob::PageJob(std::initializer_list<Control*> buttons, Control& parking, StatusLine status)
    : buttons_(buttons), parking_(parking), status_(std::move(status)) {}

void PageJob::Run(Steps steps) {
    HWND pressed = nullptr;
    // Read once, before any button is disabled.
    const HWND focus = GetFocus();
    for (Control* button : buttons_) {
        if (focus == button->Handle()) {
            pressed = focus;
            SetFocus(parking_.Handle());
        }
    }
    for (Control* button : buttons_) button->SetEnabled(false);
    status_(steps.describe(steps.first));

    const auto describe = steps.describe;
    const auto progressed = [this, describe](const WorkProgress& progress) { status_(describe(progress)); };
    const auto finished = [this, pressed, done = std::move(steps.finished), focusBack = steps.focusBack] {
        for (Control* button : buttons_) button->SetEnabled(true);
        status_({});
        if (focusBack && pressed && GetFocus() == parking_.Handle()) SetFocus(pressed);
        // Taken and cleared before done runs, so done learns whether a stop with a follow-up was
        // pending, and that follow-up runs last.
        const std::function<void()> then = std::move(then_);
        then_ = nullptr;
        done(static_cast<bool>(then));
        if (then) then();
    };
    if (!work_.Start(steps.work, progressed, finished)) {
        WorkContext context;
        steps.work(context);
        finished();
    }
}

void PageJob::Stop(std::function<void()> then) {
    if (!work_.Running()) {
        if (then) then();
        return;
    }
    if (then) then_ = std::move(then);
    work_.Stop();
}
