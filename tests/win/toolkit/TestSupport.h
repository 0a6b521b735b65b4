#pragma once
// Windows for the toolkit's and the pages' tests: a window whose definition the test writes, and
// message pumps that do not block. Header only, so both test programs share it.

#include "toolkit/Window.h"

#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

class TestWindow : public Window {
public:
    WindowDefinition definition;
    WindowDefinition Definition() override { return definition; }
};

// Dispatches every message waiting now; a quit message posted when a test's last window went is
// dropped, so it cannot end a later test's loop.
inline void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// Dispatches messages until done() holds; false if it never does (a guard against hanging, not a
// measure of time).
inline bool PumpUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 400; ++round) {
        if (done()) {
            return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
        PumpPending();
    }
    return done();
}

// The control's window text, read with the wide call.
inline std::wstring WideText(HWND hWnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hWnd, text, 512);
    return text;
}

// The control's rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND hWnd) {
    RECT rect;
    GetWindowRect(hWnd, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A drop as the shell makes it: a DROPFILES header, then the wide paths, each ended by a zero and the
// list by one more. Whoever receives it in WM_DROPFILES releases it.
inline HGLOBAL MakeDrop(const std::vector<std::wstring>& paths, POINT point = {0, 0}) {
    size_t chars = 1;
    for (const std::wstring& path : paths) chars += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fWide = TRUE;
    auto* list = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
        path.copy(list, path.size());
        list += path.size() + 1;
    }
    GlobalUnlock(memory);
    return memory;
}
