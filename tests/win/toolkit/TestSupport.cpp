/*
 * Test helpers that do not block: PumpPending empties the message queue, PumpUntil alternates
 * short waits with it until a condition holds, and two readers fetch a control's text and its
 * rectangle in its parent.
 */
#include "TestSupport.h"

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

bool PumpUntil(const std::function<bool()>& done) {
    // 400 rounds of at most 25 ms each bound the wait at about ten seconds before done() is
    // checked a last time.
    for (int round = 0; round < 400; ++round) {
        if (done()) {
            return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 25, QS_ALLINPUT);
        PumpPending();
    }
    return done();
}

std::wstring WideText(HWND hWnd) {
    wchar_t text[512] = {};
    GetWindowTextW(hWnd, text, 512);
    return text;
}

RECT RectInParent(HWND hWnd) {
    RECT rect;
    GetWindowRect(hWnd, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
