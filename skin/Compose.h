#pragma once
// Composing a skinned window's whole frame into its off-screen cache, and copying the cache to the
// screen.

#include <windows.h>

// Lays the frame out for the window's size and draws it into the cache; without bForce only when the
// size differs from the one last composed.
void ComposeFrame(HWND hWnd, bool bForce);
void CopyCacheToDC(HWND hWnd, HDC hdc);
void PaintFromCache(HWND hWnd);
void PaintFrameEdges(HWND hWnd);
// Deletes the window's cache and back buffer (its DCs and bitmaps); used when the window goes away.
void ReleaseFrameCache(HWND hWnd);
