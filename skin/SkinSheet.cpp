#include "skin/SkinSheet.h"

#include "skin/Resources.h"

void DrawSheetPart(GpGraphics* graphics, int32_t srcX, int32_t srcY, int32_t srcWidth, int32_t srcHeight,
                   int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight) {
    GdipDrawImageRectRect(graphics, sheetImage, static_cast<Gdiplus::REAL>(dstX), static_cast<Gdiplus::REAL>(dstY),
                          static_cast<Gdiplus::REAL>(dstWidth), static_cast<Gdiplus::REAL>(dstHeight),
                          static_cast<Gdiplus::REAL>(srcX), static_cast<Gdiplus::REAL>(srcY),
                          static_cast<Gdiplus::REAL>(srcWidth), static_cast<Gdiplus::REAL>(srcHeight),
                          Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}
