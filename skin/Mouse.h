#pragma once
// The mouse over a skinned window: elements highlighted, pressed and clicked, the window moved from
// its banner or status strip and maximised by a double-click there.

#include "skin/SkinnedFrame.h"

#include <windows.h>

#include <cstdint>

LRESULT OnMouseMessage(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Highlights, presses or clicks the element under (x, y) as the message asks; true when there is one.
bool TrackElements(HWND hWnd, UINT uMsg, int32_t x, int32_t y);
void ResetElementStates(HWND hWnd);
