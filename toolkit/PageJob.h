#pragma once
// A page's long work (planning and writing a split, rewriting a file), run the one way every page
// runs it: the page's buttons disabled and the focus moved off them so that Esc still reaches the
// page, the progress in the status strip, a stop at the next safe point on Esc or when the window
// closes, and the outcome handed back to the GUI thread. When no thread can be had the work runs in
// place, the window waiting meanwhile.

#include <string>
#include "toolkit/BackgroundWork.h"

#include <functional>
#include <initializer_list>
#include <vector>

class Control;

class PageJob {
public:
    // Shows a text in the status strip; an empty text clears it.
    using StatusLine = std::function<void(const std::wstring& text)>;

    // buttons: disabled while a job runs; parking: the control that takes the focus from them.
    PageJob(std::initializer_list<Control*> buttons, Control& parking, StatusLine status);
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    struct Steps {
        // Runs on the worker; reports its progress and looks at the stop request through the context.
        std::function<void(WorkContext& context)> work;
        // The status text for a progress report, shown at once for `first` and then for each report.
        std::function<std::wstring(const WorkProgress& progress)> describe;
        WorkProgress first{};
        // Runs on the GUI thread once the work has ended, the buttons enabled again and the status
        // cleared. closing: the stop was asked for by closing the window, which waits for what runs
        // after this; nothing more should be asked of the user.
        std::function<void(bool closing)> finished;
        // Give the focus back to the button that had it before finished runs, so that the questions
        // finished asks give it back there when they close.
        bool focusBack = false;
    };
    void Run(Steps steps);

    // Whether a job runs (its finished not yet run).
    bool Running() const { return work_.Running(); }
    // Asks the job to stop at its next safe point; then runs once it has ended and its finished has
    // run (at once when no job runs).
    void Stop(std::function<void()> then = {});

private:
    std::vector<Control*> buttons_;
    Control& parking_;
    StatusLine status_;
    std::function<void()> then_;
    // Last, so that a job still running is stopped and waited for before the rest goes.
    BackgroundWork work_;
};
