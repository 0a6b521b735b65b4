#pragma once
// Adding an element to a skinned window's record, and changing a window's style bits.

#include "skin/Optional.h"
#include "skin/Records.h"

#include <windows.h>

#include <cstdint>
#include <string>

// Appends an element (visible, its hit rectangle built) and returns its index.
int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop, int32_t nWidth,
                   int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon);

// Clears and sets style bits; true when the style changed.
bool ChangeWindowStyle(HWND hWnd, LONG_PTR clearBits, LONG_PTR setBits);
