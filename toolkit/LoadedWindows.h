#pragma once
// The windows loaded now. When the last one goes, the quit message is posted, which ends the loop.

#include <windows.h>

void AddLoadedWindow(HWND hWnd);
void RemoveLoadedWindow(HWND hWnd);
bool IsLoadedWindow(HWND hWnd);

// Gets and dispatches one message; false on the quit message (whose exit code is then in msg.wParam).
// Keys go through the dialog manager of the loaded window they belong to, for Tab and Shift+Tab; the
// page keys go to that window itself.
bool PumpMessage(MSG& msg);
