#pragma once
// The tooltip of a skinned window's caption buttons.

#include <windows.h>

// Made on the first call, its tools set to the visible buttons' rectangles and names. Called whenever
// the frame's layout or the buttons' visibility changes.
void SyncToolTips(HWND hWnd);
// Hands a mouse message to the window's tooltip, which shows a name when the mouse rests on a button.
void RelayToToolTip(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Takes down the tooltip and keeps it down, a show already timed included, while suspended: so that it
// does not come up over the menu or message a button opens.
void SuspendToolTip(HWND hWnd, bool suspended);
