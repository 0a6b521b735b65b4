#pragma once
// A timer of its window: onTick runs every interval from the window's load until it is destroyed, shown
// or hidden. An interval of 0 stops it.

#include "toolkit/Control.h"

#include <functional>

class Timer : public Control {
public:
    ControlKind Kind() const override { return ControlKind::Timer; }
    UINT Interval() const { return interval_; }
    void SetInterval(UINT milliseconds);

    std::function<void()> onTick;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void Release() override;
    void OnTimer() override;

private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
    UINT interval_ = 0;
};
