#pragma once
// Window texts as GBK: read and written through the wide calls, converted with code page 936.

#include "runtime/ByteText.h"

#include <windows.h>

ByteText GetNativeText(HWND hWnd);
void SetNativeText(HWND hWnd, const ByteText& text);
