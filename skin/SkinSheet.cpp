#include "skin/SkinSheet.h"

#include "runtime/DisplayScale.h"
#include "skin/Resources.h"
#include "skin/ScaledResources.h"

namespace {

void DrawImagePart(GpGraphics* graphics, GpImage* image, const sheet::Cell& source, int32_t dstX, int32_t dstY,
                   int32_t dstWidth, int32_t dstHeight) {
    GdipDrawImageRectRect(graphics, image, static_cast<Gdiplus::REAL>(dstX), static_cast<Gdiplus::REAL>(dstY),
                          static_cast<Gdiplus::REAL>(dstWidth), static_cast<Gdiplus::REAL>(dstHeight),
                          static_cast<Gdiplus::REAL>(source.x), static_cast<Gdiplus::REAL>(source.y),
                          static_cast<Gdiplus::REAL>(source.width), static_cast<Gdiplus::REAL>(source.height),
                          Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}

}  // namespace

void DrawSheetPart(GpGraphics* graphics, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight, int32_t dstX,
                   int32_t dstY, int32_t dstWidth, int32_t dstHeight) {
    DrawImagePart(graphics, sheetImage, {srcX, srcY, srcWidth, srcHeight}, dstX, dstY, dstWidth, dstHeight);
}

sheet::Cell CellOnSheet(const sheet::Cell& cell, int32_t artworkDpi) {
    const int32_t left = ScaleFigure(cell.x, artworkDpi);
    const int32_t top = ScaleFigure(cell.y, artworkDpi);
    return {left, top, ScaleFigure(cell.x + cell.width, artworkDpi) - left,
            ScaleFigure(cell.y + cell.height, artworkDpi) - top};
}

void DrawSheetPixels(GpGraphics* graphics, int32_t artworkDpi, const sheet::Cell& source, int32_t dstX, int32_t dstY,
                     int32_t dstWidth, int32_t dstHeight) {
    DrawImagePart(graphics, SheetImageFor(artworkDpi), source, dstX, dstY, dstWidth, dstHeight);
}

void DrawSheetCell(GpGraphics* graphics, int32_t dpi, const sheet::Cell& cell, int32_t dstX, int32_t dstY,
                   int32_t dstWidth, int32_t dstHeight) {
    const int32_t artworkDpi = NearestArtworkDpi(dpi);
    DrawSheetPixels(graphics, artworkDpi, CellOnSheet(cell, artworkDpi), dstX, dstY, dstWidth, dstHeight);
}
