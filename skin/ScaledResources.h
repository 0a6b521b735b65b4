#pragma once
// The engine's shared drawing resources at a DPI other than 96, made on first use and kept with the
// 96-DPI ones (which they are, at 96 DPI) in the engine's resources.

#include "skin/GdiplusFlat.h"
#include "skin/PremultipliedSheet.h"

#include <cstdint>

// The decoded skin sheet drawn for an artwork scale (one of kArtworkDpis).
GpImage* SheetImageFor(int32_t artworkDpi);
// The frame's 12-pixel Song face, bold (window title) or regular (status text, tab names).
GpFont* FrameFont(bool bold, int32_t dpi);
// The panel's one-pixel outline pen.
GpPen* BorderPenFor(int32_t dpi);
// The program's icon for the caption of a window without a small icon: at 96 DPI the one start-up
// found; at other DPIs the image of the program's icon group drawn nearest the caption icon's size.
HICON CaptionProgramIcon(int32_t dpi);
// The sheet of an artwork scale held premultiplied, for blending its parts without GDI+.
const PremultipliedSheet& PremultipliedSheetFor(int32_t artworkDpi);
