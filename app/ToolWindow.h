#pragma once
// What the windows the main menu opens beside the main window (章节目录, 文本整理, 批量处理) have in
// common: a top-level window whose whole frame the skin engine draws (caption with its buttons, a
// status strip, a size grip), resizable down to a smallest size, laid out again at every size,
// remembering its place in a setting of its own, and running its work as a PageJob that Esc stops and
// that is stopped and finished before the window closes.

#include "app/PageContext.h"
#include "app/Settings.h"
#include "toolkit/Controls.h"
#include "toolkit/PageJob.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

struct ToolWindowShape {
    const wchar_t* title = L"";  // the caption, and the status strip's text while nothing else is said
    Place defaultPlace{};        // until the user moves or sizes the window (size at 96 DPI)
    int minWidth = 0;            // at 96 DPI
    int minHeight = 0;
    std::optional<Place> AppSettings::*place = nullptr;  // where the window's place is remembered
};

class ToolWindow : public Window {
public:
    // Whether the window's work is running, and stopping it (then is called once it has stopped).
    bool Busy() const { return job.Running(); }
    void Stop(std::function<void()> then = {}) { job.Stop(std::move(then)); }

    PageContext& context;
    // The window's work; buttons are disabled while it runs.
    PageJob job;

protected:
    // The frame's strips and the panel's edges, at 96 DPI.
    static constexpr int kCaptionHeight = 26;
    static constexpr int kStatusHeight = 26;
    static constexpr int kMargin = 10;

    // buttons and parking are the derived window's controls (only their addresses are kept here).
    ToolWindow(PageContext& context, const ToolWindowShape& shape, std::initializer_list<Control*> buttons,
               Control& parking);

    // The definition a tool window begins with; once the window is made and the skin attached,
    // created fills its controls and lays them out.
    WindowDefinition ToolDefinition(std::function<void()> created);
    // The client area at 96 DPI; none before the window exists.
    std::optional<SIZE> ClientSize() const;
    // Says text in the status strip, or IdleStatus() for an empty text.
    void ShowStatus(const std::wstring& text);
    virtual std::wstring IdleStatus() const { return shape_.title; }
    // Places the controls for the window's size.
    virtual void Layout() = 0;

private:
    void RememberPlace();

    ToolWindowShape shape_;
};
