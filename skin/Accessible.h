#pragma once
// What a screen reader sees of a skinned window.

#include <windows.h>

// The WM_GETOBJECT answer for the client object: the standard one of the window with the drawn caption
// buttons and tabs as its first children; 0 when the request is for another object.
LRESULT OnGetObject(HWND hWnd, WPARAM wParam, LPARAM lParam);
// The message the accessibility object posts for a default action, so that the action (which may show
// a modal box) runs in the window's own message loop; wParam is the element index.
UINT DefaultActionMessage();
