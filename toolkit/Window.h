#pragma once
// A loaded window: its definition, its native window and the controls of its table.
//
// A page derives from Window, declares its controls as members named as in its table, binds their
// events (onClick and the like) in its constructor and returns its table from Definition().

#include "runtime/ScopedWin32.h"
#include "toolkit/Control.h"
#include "toolkit/MessageTarget.h"
#include "toolkit/WindowDefinition.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class Window : public MessageTarget {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the native window if it is still there.
    virtual ~Window();

    // The definition, asked for at each load.
    virtual WindowDefinition Definition() = 0;

    HWND Handle() const { return hWnd_; }
    bool IsLoaded() const { return hWnd_ != nullptr; }
    // The control of the table with this name; null when there is none.
    Control* FindControl(const std::wstring& name) const;
    // The controls in table order, valid while the window is loaded.
    const std::vector<Control*>& Controls() const { return controls_; }
    // The window's background brush (owned by the window); page colour for labels drawn on it.
    HBRUSH BackgroundBrush() const { return background_.Get(); }
    COLORREF BackgroundColor() const { return backgroundColor_; }
    // The DPI the window and its controls are laid out for (their figures are written for 96).
    int Dpi() const { return dpi_; }
    // The window's keyboard commands, null when it has none.
    HACCEL Accelerators() const { return accelerators_.get(); }
    // Closes the native window; its controls go with it.
    void Destroy();

    // Asked when the window is about to close (its close button, Alt+F4, WM_CLOSE): false keeps it open.
    std::function<bool()> onCloseRequest;
    // The user has finished moving or sizing the window (the end of the platform's move loop).
    std::function<void()> onMoved;
    // The window's size changed (not to minimised): a window that lays its controls out does it here.
    std::function<void()> onSized;
    // Esc pressed in the window or in a page it hosts, which the dialog manager turns into IDCANCEL.
    std::function<void()> onEscape;

private:
    friend bool LoadWindow(Window& window, HWND owner, bool modal);

    bool Create(HWND owner);
    bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    Control* ControlById(int id) const;
    void Released();
    // Lays the controls out again for a new DPI.
    void ApplyDpi(int dpi);

    HWND hWnd_ = nullptr;
    OwnedBrush background_;
    COLORREF backgroundColor_ = 0;
    int dpi_ = 96;
    std::vector<Control*> controls_;
    std::map<int, Control*> byId_;
    std::function<void(const std::vector<std::wstring>&)> onFilesDropped_;
    struct AcceleratorsDeleter {
        void operator()(HACCEL table) const { DestroyAcceleratorTable(table); }
    };
    std::unique_ptr<std::remove_pointer_t<HACCEL>, AcceleratorsDeleter> accelerators_;
    std::function<void(WORD)> onAccelerator_;
    HWND lastFocus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

// Creates the window and every control of its table, runs the creation handler, then shows the
// window (when its definition says so). Non-modal: returns at once. Modal: the owner is disabled and
// LoadWindow returns when the window has been closed. False when the window could not be created.
bool LoadWindow(Window& window, HWND owner = nullptr, bool modal = false);

// The native window of a loaded window; null when it is not loaded.
HWND GetWindowHandle(const Window& window);
