#include "toolkit/Window.h"

#include "runtime/DisplayDpiWin32.h"
#include "runtime/DisplayScale.h"
#include "runtime/Invariant.h"
#include "toolkit/ControlKind.h"
#include "toolkit/DroppedFiles.h"
#include "toolkit/LoadedWindows.h"

namespace {

constexpr wchar_t kWindowClass[] = L"TarnelWindow";
// Control ids start above IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
constexpr int kFirstControlId = 1000;

DWORD WindowStyle(const WindowDefinition& definition) {
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | definition.extraStyle;
    if (definition.border == Border::Fixed) {
        style |= definition.title.empty() ? WS_BORDER : (WS_CAPTION | WS_SYSMENU);
    }
    return style;
}

// A control in a group box is seen only inside the box, as a child of the box would be: the part of it
// that lies outside is cut away with a window region (all of it, for one placed wholly outside).
void ClipToBox(HWND control, const Place& box) {
    RECT placed;
    GetWindowRect(control, &placed);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&placed), 2);
    const RECT area{box.left, box.top, box.left + box.width, box.top + box.height};
    RECT seen;  // left empty by IntersectRect when nothing of the control is inside
    if (IntersectRect(&seen, &placed, &area)) {
        if (EqualRect(&seen, &placed)) {
            return;
        }
        OffsetRect(&seen, -placed.left, -placed.top);
    }
    GiveWindowRegion(control, OwnedRegion(CreateRectRgnIndirect(&seen)), false);
}

}  // namespace

Window::~Window() { Destroy(); }

Control* Window::FindControl(const std::wstring& name) const {
    for (Control* control : controls_) {
        if (control->Name() == name) {
            return control;
        }
    }
    return nullptr;
}

void Window::Destroy() {
    if (hWnd_) {
        DestroyWindow(hWnd_);
    }
}

Control* Window::ControlById(int id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

bool Window::Create(HWND owner) {
    WindowDefinition definition = Definition();
    backgroundColor_ = definition.background.value_or(GetSysColor(COLOR_BTNFACE));
    background_.Reset(CreateSolidBrush(backgroundColor_));

    // Double-clicks: a skin engine maximises a frameless window on a double-click of its banner.
    RegisterTargetClass(kWindowClass, nullptr, nullptr, CS_DBLCLKS);
    // Before the window exists only the system DPI is known; the monitor it lands on may have another.
    const Place& place = definition.place;
    dpi_ = SystemDpi();
    onFilesDropped_ = definition.onFilesDropped;
    onAccelerator_ = definition.onAccelerator;
    if (!definition.accelerators.empty())
        accelerators_.reset(CreateAcceleratorTableW(definition.accelerators.data(),
                                                    static_cast<int>(definition.accelerators.size())));
    // A drop goes to the window under the cursor or, when that one does not accept files, to its nearest
    // ancestor that does: accepting them here takes drops on every control too.
    const DWORD dropStyle = onFilesDropped_ ? WS_EX_ACCEPTFILES : 0;
    CreateWindowExW(WS_EX_CONTROLPARENT | dropStyle, kWindowClass, definition.title.c_str(),
                    WindowStyle(definition), ScaleFigure(place.left, dpi_), ScaleFigure(place.top, dpi_),
                    ScaleFigure(place.width, dpi_), ScaleFigure(place.height, dpi_), owner, nullptr,
                    GetModuleHandleW(nullptr), static_cast<MessageTarget*>(this));
    if (!hWnd_) {
        Released();
        return false;
    }
    if (const int dpi = WindowDpi(hWnd_); dpi != dpi_) {
        dpi_ = dpi;
        SetWindowPos(hWnd_, nullptr, 0, 0, ScaleFigure(place.width, dpi), ScaleFigure(place.height, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    int id = kFirstControlId;
    for (const ControlRow& row : definition.controls) {
        // Every row names the page member that becomes its control.
        if (!INVARIANT(row.control != nullptr)) continue;
        CreationSite site{this, hWnd_, {0, 0}, id, dpi_};
        if (row.parent) {
            site.origin = {row.parent->Placement().left, row.parent->Placement().top};
        }
        byId_[id++] = row.control;
        controls_.push_back(row.control);
        row.control->box_ = row.parent;
        row.control->Create(row, site);
        // A control that was not created leaves a hole in the page; its operations then do nothing.
        INVARIANT(row.control->Handle() != nullptr || !HasNativeWindow(row.control->Kind()));
        if (row.parent && row.control->Handle()) {
            ClipToBox(row.control->Handle(), row.parent->ScaledPlacement(dpi_));
        }
    }
    // A group box lies beneath the controls placed in it; it must not paint over them.
    for (Control* control : controls_) {
        if (control->Kind() == ControlKind::GroupBox && control->Handle()) {
            SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    if (definition.onCreated) {
        definition.onCreated();
    }
    if (hWnd_ && definition.visible) {
        ShowWindow(hWnd_, SW_SHOWNORMAL);
        UpdateWindow(hWnd_);
    }
    return hWnd_ != nullptr;
}

void Window::ApplyDpi(int dpi) {
    if (dpi <= 0 || dpi == dpi_) {
        return;
    }
    dpi_ = dpi;
    for (Control* control : controls_) {
        control->ApplyDpi(dpi);
    }
    for (Control* control : controls_) {
        const Control* box = control->Box();
        if (box && control->Handle()) {
            SetWindowRgn(control->Handle(), nullptr, FALSE);
            ClipToBox(control->Handle(), box->ScaledPlacement(dpi));
        }
    }
    InvalidateRect(hWnd_, nullptr, TRUE);
}

void Window::Released() {
    for (Control* control : controls_) {
        control->Release();
        control->hWnd_ = nullptr;
    }
    controls_.clear();
    byId_.clear();
    accelerators_.reset();
    background_.Reset();
    hWnd_ = nullptr;
}

bool Window::HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_NCCREATE:
        hWnd_ = hWnd;
        AddLoadedWindow(hWnd);
        return false;
    case WM_NCDESTROY:
        Released();
        RemoveLoadedWindow(hWnd);
        return false;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, background_.Get());
        result = 1;
        return true;
    }
    case WM_CLOSE:
        if (onCloseRequest && !onCloseRequest()) {
            result = 0;
            return true;
        }
        return false;
    case WM_EXITSIZEMOVE:
        if (onMoved) onMoved();
        return false;
    case WM_COMMAND:
        // Enter and Esc reach the window as IDOK and IDCANCEL without a control; only Esc is answered.
        if (Control* control = lParam ? ControlById(LOWORD(wParam)) : nullptr) {
            control->OnCommand(HIWORD(wParam));
        } else if (!lParam && HIWORD(wParam) == 1 && onAccelerator_) {
            onAccelerator_(LOWORD(wParam));
        } else if (!lParam && LOWORD(wParam) == IDCANCEL && onEscape) {
            onEscape();
        }
        result = 0;
        return true;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        Control* control = header ? ControlById(static_cast<int>(header->idFrom)) : nullptr;
        return control && control->OnNotify(*header, result);
    }
    case WM_SIZE:
        if (onSized && wParam != SIZE_MINIMIZED) onSized();
        return false;
    case WM_DRAWITEM:
        if (Control* control = ControlById(static_cast<int>(wParam))) {
            result = control->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return true;
        }
        return false;
    case WM_MEASUREITEM:
        if (Control* control = ControlById(static_cast<int>(wParam))) {
            control->OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            result = TRUE;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
        if (Control* control = ControlById(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) {
            if (HBRUSH brush = control->OnControlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        return false;
    case WM_DROPFILES:
        DeliverDroppedFiles(reinterpret_cast<HDROP>(wParam), onFilesDropped_);
        result = 0;
        return true;
    case WM_TIMER:
        if (Control* control = ControlById(static_cast<int>(wParam))) {
            control->OnTimer();
            result = 0;
            return true;
        }
        return false;
    case WM_ACTIVATE:
        // Noted before the focus leaves: a message box or another program takes the activation.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            lastFocus_ = focus && IsChild(hWnd, focus) ? focus : nullptr;
        }
        return false;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: the system's suggested rectangle, then the controls.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        if (suggested) {
            SetWindowPos(hWnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ApplyDpi(LOWORD(wParam));
        result = 0;
        return true;
    }
    case kDpiChangedAfterParent:
        // A window hosted in another: whoever hosts it may give the new DPI in wParam; the system
        // gives none, and the window's own DPI is then already the new one.
        ApplyDpi(wParam ? static_cast<int>(LOWORD(wParam)) : WindowDpi(hWnd));
        result = 0;
        return true;
    case WM_SETFOCUS:
        // Focus handed to the window goes back to the control that had it when the window was left
        // (a button pressed by keyboard keeps it after its message box); else on to the first control
        // that takes it (inside a hosted page too, as the pages are control parents).
        if (lastFocus_ && IsChild(hWnd, lastFocus_) && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
            SetFocus(lastFocus_);
        } else if (HWND first = GetNextDlgTabItem(hWnd, nullptr, FALSE)) {
            SetFocus(first);
        }
        result = 0;
        return true;
    default:
        return false;
    }
}

bool LoadWindow(Window& window, HWND owner, bool modal) {
    if (window.IsLoaded()) {
        return true;
    }
    if (!window.Create(owner)) {
        return false;
    }
    if (modal) {
        const bool disableOwner = owner && IsWindowEnabled(owner);
        if (disableOwner) {
            EnableWindow(owner, FALSE);
        }
        MSG msg{};
        bool quit = false;
        while (window.IsLoaded() && !(quit = !PumpMessage(msg))) {}
        if (disableOwner) {
            EnableWindow(owner, TRUE);
        }
        if (quit) {
            // The outer loop must see the quit message too.
            PostQuitMessage(static_cast<int>(msg.wParam));
        }
    }
    return true;
}

HWND GetWindowHandle(const Window& window) { return window.Handle(); }
