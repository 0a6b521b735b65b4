#pragma once
// Texts of the frame drawn in white with a dark halo, through the cache of the texts drawn last
// (HaloTextCache.h) that the engine's resources hold.

#include "skin/SkinSheet.h"

#include <cstdint>
#include <string>

// Draws a text in white with a dark halo left and right of it; halo: how far the halo lies from the
// text, one pixel scaled to the window's DPI.
void DrawHaloText(GpGraphics* graphics, const std::wstring& text, GpFont* font, int32_t x, int32_t y, int32_t width,
                  int32_t height, GpStringFormat* format, int32_t halo = 1);

// DrawHaloText through the cache; the box and format as DrawHaloText takes them.
void DrawCachedHaloText(const DrawTarget& target, const std::wstring& text, GpFont* font, int32_t x, int32_t y,
                        int32_t width, int32_t height, GpStringFormat* format, int32_t halo);
