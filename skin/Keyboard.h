#pragma once
// The keys a skinned window answers itself: the page keys and the keys that open the window's menu.

#include <windows.h>

#include <cstdint>

// Shows the page step tabs after (before, when negative) the selected one, wrapping around, as a click
// on its tab would; false when the window has fewer than two pages.
bool SelectAdjacentPage(HWND hWnd, int32_t step);
// A WM_KEYDOWN of the window: true when it was a page key (and the page was switched).
bool OnPageKey(HWND hWnd, WPARAM key);
// A WM_SYSCOMMAND SC_KEYMENU with its character: true when it was Alt alone or F10 and the window's
// visible main-menu button, which has a click routine, was pressed (MainMenuButton.cpp).
bool OnMenuKey(HWND hWnd, LPARAM character);
