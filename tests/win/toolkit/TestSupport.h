#pragma once
// Windows for the toolkit's tests: a window whose definition the test writes, and message pumps
// that do not block.

#include "toolkit/Window.h"

#include <functional>
#include <string>

class TestWindow : public Window {
public:
    WindowDefinition definition;
    WindowDefinition Definition() override { return definition; }
};

// Dispatches every message waiting now; a quit message posted when a test's last window went is
// dropped, so it cannot end a later test's loop.
void PumpPending();

// Dispatches messages until done() holds; false if it never does (a guard against hanging, not a
// measure of time).
bool PumpUntil(const std::function<bool()>& done);

// The control's window text, read with the wide call.
std::wstring WideText(HWND hWnd);

// The control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND hWnd);
