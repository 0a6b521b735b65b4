/*
 * Runs onTick through a native timer of the parent window whose id is the control's id. Create
 * starts it and SetInterval restarts it; after Release, a new interval is only stored.
 */
#include "toolkit/Timer.h"

void Timer::SetInterval(UINT milliseconds) {
    interval_ = milliseconds;
    if (!window_) {
        return;
    }
    KillTimer(window_, id_);
    if (interval_ > 0) {
        SetTimer(window_, id_, interval_, nullptr);
    }
}

void Timer::Create(const ControlRow& row, const CreationSite& site) {
    TakeRow(row, site);
    window_ = site.parent;
    id_ = static_cast<UINT_PTR>(site.id);
    SetInterval(row.interval);
}

// The system kills a window's timers with the window.
void Timer::Release() { window_ = nullptr; }

void Timer::OnTimer() {
    if (onTick) {
        onTick();
    }
}
