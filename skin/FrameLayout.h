#pragma once
// Where a skinned window's elements lie. The layout is made when the window's DPI changes (the caption
// buttons' and tabs' sizes, the tabs' places) and before each compose of its frame (the caption
// buttons along the caption, the status element over its strip); drawing only reads it.

#include "skin/FrameSurfaces.h"
#include "skin/Optional.h"
#include "skin/SkinnedFrame.h"

#include <windows.h>

#include <cstdint>

// Lays the window out for a new DPI: stores it and gives the caption buttons and page tabs their
// sizes (and the tabs their places) at that DPI.
void ApplyFrameDpi(HWND hWnd, int32_t dpi);

// The caption buttons' sizes (and top) at a DPI.
void ScaleCaptionButtons(SkinnedWindow& record, int32_t dpi);
// The page tabs' places and sizes at a DPI, in the order they were added.
void ScalePageTabs(SkinnedWindow& record, int32_t dpi);

// The places that follow the window's size: the caption buttons line up from the right, the status
// element lies over the status strip.
void LayOutFrame(SkinnedFrame& frame, WindowSize size);

// Shows the maximise button or the restore button in its slot, as the window is maximised or not
// (asked of the window when not given).
void UpdateMaximizeButtons(HWND hWnd, Optional<bool> bMaximized);
