#pragma once
// The one way the skin sheet's artwork is drawn.

#include "skin/GdiplusFlat.h"
#include "skin/SheetLayout.h"

#include <cstdint>

// Where frame drawing goes: a DC, and a GDI+ Graphics on it.
struct DrawTarget {
    HDC dc;
    GpGraphics* graphics;
};

// The cells above are in the pixels of the 1x sheet. The sheets drawn at the other artwork scales keep
// the layout: a cell's edges lie where the 1x edges scale to (ScaleFigure at the artwork's DPI).
sheet::Cell CellOnSheet(const sheet::Cell& cell, int32_t artworkDpi);

// Draws part of the sheet drawn for an artwork scale (the source is in that sheet's pixels) into the
// destination rectangle, stretched bilinearly when the sizes differ, and blended over what is there.
void DrawSheetPixels(const DrawTarget& target, int32_t artworkDpi, const sheet::Cell& source, int32_t dstX,
                     int32_t dstY, int32_t dstWidth, int32_t dstHeight);

// Draws a cell (given on the 1x sheet) from the sheet whose scale is nearest to the DPI.
void DrawSheetCell(const DrawTarget& target, int32_t dpi, const sheet::Cell& cell, int32_t dstX, int32_t dstY,
                   int32_t dstWidth, int32_t dstHeight);
