#pragma once
// Where each piece of artwork lies on the skin sheet (in sheet pixels), and the one way it is drawn.

#include "skin/GdiplusFlat.h"

#include <cstdint>

namespace sheet {

struct Cell {
    int32_t x, y, width, height;
};

inline constexpr Cell kGloss{0, 0, 150, 90};
inline constexpr Cell kStatusStrip{180, 0, 20, 26};
inline constexpr Cell kResizeGrip{180, 26, 12, 12};

// The three frame cells share a row; the normal one is the source of the window border.
inline constexpr int32_t kFrameRow = 90;
inline constexpr int32_t kFrameNormalX = 0;
inline constexpr int32_t kFrameHoverX = 60;
inline constexpr int32_t kFramePressedX = 120;
inline constexpr int32_t kFrameWidth = 60;
inline constexpr int32_t kFrameHeight = 52;
// Side of the square border pieces cut from the normal frame cell.
inline constexpr int32_t kBorderPiece = 5;

// Caption-button faces: one row per state, one column per button kind.
inline constexpr int32_t kButtonRowNormal = 145;
inline constexpr int32_t kButtonRowHover = 165;
inline constexpr int32_t kButtonRowPressed = 185;
inline constexpr int32_t kButtonHeight = 19;

}  // namespace sheet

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
