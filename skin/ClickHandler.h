#pragma once
// A click routine of the help or main-menu caption button, told the window whose button it was.

#include <windows.h>

using ClickHandler = void (*)(HWND hWnd);
