#pragma once
// The messages of a skinned window as the skin handles them.

#include "skin/SkinnedFrame.h"

#include <windows.h>

// Makes the window's frame, handled by the skin's message handling below, and subclasses the window
// with it; the frame has every figure at its zero and no element. Null when the window could not be
// subclassed.
SkinnedFrame* InstallFrame(HWND hWnd);

// One message of a skinned window, its frame alive.
LRESULT DispatchFrameMessage(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Ends a clip of the cursor to the whole screen, without moving the cursor; a narrower clip stays as it
// is. Called before the platform's move or size starts.
void EndScreenWideClip();
