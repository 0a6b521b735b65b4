/*
 * Makes a GDI+ bitmap that holds its own 32-bit ARGB pixels from any image. CopyToOwnedBitmap
 * creates the empty bitmap, then tries CopyPixels, which copies a raster image exactly through
 * locked bits. When that cannot be done, as for a metafile or a lock that fails, DrawInto plays
 * the image into the bitmap instead.
 */
#include "skin/OwnedImage.h"

#include "runtime/ScopedWin32.h"

#include <cstring>

namespace {

// Copies a raster image row by row through locked bits: exact, alpha included.
bool CopyPixels(GpImage* source, GpBitmap* target, UINT width, UINT height) {
    Gdiplus::ImageType type = Gdiplus::ImageTypeUnknown;
    // Only raster bitmaps can be locked; any other type returns false, so the caller draws the
    // image instead.
    if (GdipGetImageType(source, &type) != Gdiplus::Ok || type != Gdiplus::ImageTypeBitmap) return false;
    const Gdiplus::GpRect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData from{};
    Gdiplus::BitmapData to{};
    auto* bitmap = static_cast<GpBitmap*>(source);
    if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &from) != Gdiplus::Ok)
        return false;
    const bool locked =
        GdipBitmapLockBits(target, &all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &to) == Gdiplus::Ok;
    if (locked) {
        for (UINT y = 0; y < height; ++y) {
            // Each row is found through its own side's stride, which may include padding, and only
            // width × 4 bytes are copied: a 10-pixel row moves 40 bytes.
            std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(y) * to.Stride,
                        static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(y) * from.Stride,
                        static_cast<size_t>(width) * 4);
        }
        GdipBitmapUnlockBits(target, &to);
    }
    // The source is unlocked whether or not the target could be locked.
    GdipBitmapUnlockBits(bitmap, &from);
    return locked;
}

// Metafiles have no pixels to lock: they are played into the bitmap instead.
void DrawInto(GpImage* source, GpBitmap* target, UINT width, UINT height) {
    GpGraphics* context = nullptr;
    if (GdipGetImageGraphicsContext(target, &context) != Gdiplus::Ok) return;
    const OwnedGpGraphics graphics(context);
    // SourceCopy writes the image's alpha as it is instead of blending it over the bitmap's
    // existing pixels.
    GdipSetCompositingMode(graphics.Get(), Gdiplus::CompositingModeSourceCopy);
    GdipDrawImageRectI(graphics.Get(), source, 0, 0, static_cast<INT>(width), static_cast<INT>(height));
}

}  // namespace

GpImage* CopyToOwnedBitmap(GpImage* image) {
    UINT width = 0;
    UINT height = 0;
    if (!image || GdipGetImageWidth(image, &width) != Gdiplus::Ok || GdipGetImageHeight(image, &height) != Gdiplus::Ok)
        return nullptr;
    GpBitmap* copy = nullptr;
    // A stride of 0 and no pixel pointer let GDI+ allocate the pixels and keep them with the
    // bitmap.
    if (GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0, PixelFormat32bppARGB, nullptr,
                                  &copy) != Gdiplus::Ok)
        return nullptr;
    // A failed draw is not reported: the bitmap is returned either way.
    if (!CopyPixels(image, copy, width, height)) DrawInto(image, copy, width, height);
    return copy;
}
