#include "skin/SkinSheet.h"

#include "runtime/DisplayScale.h"
#include "skin/PremultipliedSheet.h"
#include "skin/ScaledResources.h"

namespace {

// Premultiplied source pixels blended over the destination, as GDI+ itself finishes every drawing.
void BlendPart(HDC dc, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight, HDC source,
               const sheet::Cell& part) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, dstX, dstY, dstWidth, dstHeight, source, part.x, part.y, part.width, part.height, blend);
}

}  // namespace

sheet::Cell CellOnSheet(const sheet::Cell& cell, int32_t artworkDpi) {
    const int32_t left = ScaleFigure(cell.x, artworkDpi);
    const int32_t top = ScaleFigure(cell.y, artworkDpi);
    return {left, top, ScaleFigure(cell.x + cell.width, artworkDpi) - left,
            ScaleFigure(cell.y + cell.height, artworkDpi) - top};
}

// GDI+ draws a part at its own size by blending the premultiplied sheet, and a stretched part by
// resampling every destination pixel in software first. A part whose rows (or columns) are each one
// colour stretches along them to that colour, so one column (row) of it blended across the whole
// destination gives the same pixels without the resampling.
void DrawSheetPixels(const DrawTarget& target, int32_t artworkDpi, const sheet::Cell& source, int32_t dstX,
                     int32_t dstY, int32_t dstWidth, int32_t dstHeight) {
    const PremultipliedSheet& premultiplied = PremultipliedSheetFor(artworkDpi);
    if (const HDC sheetDC = premultiplied.Dc()) {
        if (dstWidth == source.width && dstHeight == source.height) {
            BlendPart(target.dc, dstX, dstY, dstWidth, dstHeight, sheetDC, source);
            return;
        }
        if (dstHeight == source.height && premultiplied.RowsRepeat(source)) {
            BlendPart(target.dc, dstX, dstY, dstWidth, dstHeight, sheetDC, {source.x, source.y, 1, source.height});
            return;
        }
        if (dstWidth == source.width && premultiplied.ColumnsRepeat(source)) {
            BlendPart(target.dc, dstX, dstY, dstWidth, dstHeight, sheetDC, {source.x, source.y, source.width, 1});
            return;
        }
    }
    GdipDrawImageRectRect(target.graphics, SheetImageFor(artworkDpi), static_cast<Gdiplus::REAL>(dstX),
                          static_cast<Gdiplus::REAL>(dstY), static_cast<Gdiplus::REAL>(dstWidth),
                          static_cast<Gdiplus::REAL>(dstHeight), static_cast<Gdiplus::REAL>(source.x),
                          static_cast<Gdiplus::REAL>(source.y), static_cast<Gdiplus::REAL>(source.width),
                          static_cast<Gdiplus::REAL>(source.height), Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}

void DrawSheetCell(const DrawTarget& target, int32_t dpi, const sheet::Cell& cell, int32_t dstX, int32_t dstY,
                   int32_t dstWidth, int32_t dstHeight) {
    const int32_t artworkDpi = NearestArtworkDpi(dpi);
    DrawSheetPixels(target, artworkDpi, CellOnSheet(cell, artworkDpi), dstX, dstY, dstWidth, dstHeight);
}
