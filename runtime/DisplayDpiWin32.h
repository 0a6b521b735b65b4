#pragma once
// The DPI a window is to be laid out for, as the system reports it.

#include <windows.h>

#include <cstdint>

// WM_DPICHANGED_AFTERPARENT: a child window's top-level window has a new DPI. Windows 10 1703 and
// later; the headers for the Windows 7 target leave it out.
inline constexpr UINT kDpiChangedAfterParent = 0x02E3;

// The DPI of the monitor the window is on (GetDpiForWindow, where the system has it), else the
// system DPI.
int32_t WindowDpi(HWND hWnd);

// The system DPI: what a window gets before it exists, and on systems without per-monitor DPI.
int32_t SystemDpi();
