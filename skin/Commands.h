#pragma once
// What a caption button or a page tab does when it is used: by a click (Mouse.cpp), a page key
// (Keyboard.cpp), the menu keys (MainMenuButton.cpp) or a screen reader's default action (WndProc.cpp).

#include "skin/ClickHandler.h"

#include <windows.h>

#include <cstdint>

void ClickElement(HWND hWnd, int32_t index);
// Runs a click routine of the window (none when null) with its tooltip kept down meanwhile.
void FireEventHandler(HWND hWnd, ClickHandler routine);
