#pragma once
// Drawing one frame element (caption button, page tab, status text) in its current state, and
// repainting a single element on screen without composing the whole frame.

#include "skin/GdiplusFlat.h"
#include "skin/Records.h"

#include <windows.h>

#include <cstdint>

// dpi: the DPI the window is laid out for; the element's rectangle is already in its pixels.
void DrawElement(const FrameElement& element, HDC hdc, GpGraphics* graphics, int32_t dpi);
void RepaintElement(HWND hWnd, int32_t index);
