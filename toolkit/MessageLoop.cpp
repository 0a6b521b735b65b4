#include "toolkit/MessageLoop.h"

#include "toolkit/LoadedWindows.h"
#include "toolkit/MessageTarget.h"
#include "toolkit/Window.h"

#include <set>

namespace {

std::set<HWND>& Loaded() {
    static std::set<HWND> windows;
    return windows;
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp switch the pages of the top window,
// wherever the focus is inside it.
bool IsPageKey(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) {
        return false;
    }
    return msg.wParam == VK_TAB || msg.wParam == VK_NEXT || msg.wParam == VK_PRIOR;
}

}  // namespace

void AddLoadedWindow(HWND hWnd) { Loaded().insert(hWnd); }

void RemoveLoadedWindow(HWND hWnd) {
    if (Loaded().erase(hWnd) != 0 && Loaded().empty()) {
        PostQuitMessage(0);
    }
}

bool IsLoadedWindow(HWND hWnd) { return Loaded().count(hWnd) != 0; }

int LoadedWindowCount() { return static_cast<int>(Loaded().size()); }

bool PumpMessage(MSG& msg) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
        return false;
    }
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.hwnd) {
        // The top window decides: a page hosted in the main window tabs within the main window's
        // visible controls, a page on its own within its own.
        HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (IsLoadedWindow(root) && IsPageKey(msg)) {
            // The page keys go to the top window, whose frame hosts the pages, not to the focused
            // control (an edit box would take Ctrl+Tab as a Tab).
            msg.hwnd = root;
            DispatchMessageW(&msg);
            return true;
        }
        if (const auto* window = dynamic_cast<Window*>(WindowTarget(root));
            window && window->Accelerators() && TranslateAcceleratorW(root, window->Accelerators(), &msg)) {
            return true;
        }
        if (IsLoadedWindow(root) && IsDialogMessageW(root, &msg)) {
            return true;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

int RunMessageLoop() {
    if (Loaded().empty()) {
        return 0;
    }
    MSG msg{};
    while (PumpMessage(msg)) {}
    return static_cast<int>(msg.wParam);
}
