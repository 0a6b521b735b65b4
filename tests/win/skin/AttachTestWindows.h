#pragma once
// Real top-level windows for the tests of attaching, the window procedure, the mouse handling and the
// pages. Each window's own procedure (the one the engine subclasses) records every message that
// reaches it, so a test can tell what the engine passed on and what it answered itself.

#include "runtime/ScopedWin32.h"
#include "skin/Accessible.h"
#include "skin/Attach.h"
#include "skin/Commands.h"
#include "skin/Compose.h"
#include "skin/ElementNames.h"
#include "skin/ElementPaint.h"
#include "skin/Elements.h"
#include "skin/FrameDpi.h"
#include "skin/FrameLayout.h"
#include "skin/FrameScale.h"
#include "skin/FrameSurfaces.h"
#include "skin/HaloText.h"
#include "skin/Imaging.h"
#include "skin/Keyboard.h"
#include "skin/Mouse.h"
#include "skin/Pages.h"
#include "skin/SkinColor.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResources.h"
#include "skin/SkinnedFrame.h"
#include "skin/ToolTips.h"
#include "skin/WndProc.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const RECT& r, std::ostream* os) {
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace skintest {

struct Call {
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

// What a window looked like when its own procedure received WM_DESTROY.
struct DestroyedWindow {
    HWND hWnd;
    bool stillSkinned;
};

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

inline std::vector<DestroyedWindow>& Destroyed() {
    static std::vector<DestroyedWindow> destroyed;
    return destroyed;
}

inline LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        Destroyed().push_back({hWnd, FrameOf(hWnd) != nullptr});
    }
    // A caption press would start the platform's modal move loop, which waits for a real mouse; the
    // tests only need to see that the engine asked for it.
    const bool captionPress = message == WM_NCLBUTTONDOWN && wParam == HTCAPTION;
    const LRESULT result = captionPress ? 0 : DefWindowProcW(hWnd, message, wParam, lParam);
    Calls().push_back({hWnd, message, wParam, lParam, result});
    return result;
}

inline const wchar_t* TestWindowClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"TarnelSkinTestWindow";
        RegisterClassExW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

inline LPARAM Point(int32_t x, int32_t y) {
    return static_cast<LPARAM>(
        static_cast<DWORD>(static_cast<WORD>(x) | static_cast<DWORD>(static_cast<WORD>(y)) << 16));
}

// Attach's options from the figures a test table gives.
template <typename T>
std::optional<T> Std(Optional<T> value) {
    return value.given ? std::optional<T>(value.value) : std::nullopt;
}

// The frame of a window the test skinned.
inline SkinnedFrame& Frame(HWND hWnd) {
    SkinnedFrame* frame = FrameOf(hWnd);
    EXPECT_NE(frame, nullptr) << "the window is skinned";
    return *frame;
}

inline LONG_PTR Style(HWND hWnd) { return static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_STYLE)); }

// How often hWnd's own procedure received message since the calls were last cleared.
inline int CallsTo(HWND hWnd, UINT message) {
    int count = 0;
    for (const Call& call : Calls()) count += call.hWnd == hWnd && call.message == message;
    return count;
}

inline const Call* LastCallTo(HWND hWnd, UINT message) {
    const Call* last = nullptr;
    for (const Call& call : Calls()) {
        if (call.hWnd == hWnd && call.message == message) last = &call;
    }
    return last;
}

// The system commands posted to hWnd, taken off the queue without being carried out.
inline std::vector<WPARAM> PostedCommands(HWND hWnd) {
    std::vector<WPARAM> commands;
    MSG msg;
    while (PeekMessageW(&msg, hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) commands.push_back(msg.wParam);
    return commands;
}

// Dispatches what is queued, with a bound: a window that never validates would keep yielding WM_PAINT.
inline void Pump() {
    MSG msg;
    for (int i = 0; i < 500 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A window's position in its parent's client area, and its size.
struct Placement {
    LONG x, y, width, height;
    friend bool operator==(const Placement& a, const Placement& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend std::ostream& operator<<(std::ostream& os, const Placement& p) {
        return os << "(" << p.x << ", " << p.y << ") " << p.width << " x " << p.height;
    }
};

inline Placement PlacementInParent(HWND hWnd) {
    RECT r{};
    GetWindowRect(hWnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hWnd), reinterpret_cast<POINT*>(&r), 2);
    return Placement{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

inline bool HasVisibleStyle(HWND hWnd) { return (Style(hWnd) & WS_VISIBLE) != 0; }

// Each test starts with no skinned window and the engine's shared resources made once.
class SkinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool started = [] {
            StartSkinEngine();
            return true;
        }();
        (void)started;
        engine_ = new SkinEngine;
        Calls().clear();
        Destroyed().clear();
    }

    void TearDown() override {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            if (IsWindow(*it)) DestroyWindow(*it);
        }
        Pump();
        delete engine_;
    }

    HWND NewWindow(int32_t x = 100, int32_t y = 100, int32_t width = 430, int32_t height = 305,
                   DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
        const HWND hWnd = CreateWindowExW(0, TestWindowClass(), L"皮肤测试", style, x, y, width, height, parent,
                                          nullptr, GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(hWnd);
        return hWnd;
    }

    // Attached as the program attaches its main window: every button and sizing, sizes left out. The
    // window stays hidden: without a window manager, Wine waits two seconds for one when a shown window
    // goes away.
    HWND NewSkinnedWindow(int32_t x = 100, int32_t y = 100) {
        const HWND hWnd = NewWindow(x, y);
        engine_->Attach(
            hWnd,
            {.minimizeBox = true, .maximizeBox = true, .helpButton = true, .mainMenuButton = true, .sizeBox = true});
        Calls().clear();
        return hWnd;
    }

    SkinEngine* engine_ = nullptr;
    std::vector<HWND> windows_;
};

}  // namespace skintest
