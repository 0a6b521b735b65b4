#pragma once
// A window's text, read and written through the wide calls.

#include <windows.h>

#include <string>

std::wstring GetNativeText(HWND hWnd);
void SetNativeText(HWND hWnd, const std::wstring& text);
