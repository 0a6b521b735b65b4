#pragma once
// A skinned window moved to a monitor of another scale.

#include <windows.h>

// WM_DPICHANGED: the window takes the suggested rectangle and is laid out again, frame and pages.
LRESULT OnDpiChanged(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
