/*
 * Keeps a skin sheet twice. Its straight ARGB pixels go in argb_ for the repeat checks, and its
 * premultiplied pixels go in a 32-bit top-down DIB section inside a memory DC that surface_ takes
 * over. The constructor does all the work. A null image, a failed size query, or a failed lock or
 * DIB creation returns early and leaves surface_ without its DC, so Dc() stays null. RowsRepeat
 * and ColumnsRepeat read only argb_.
 */
#include "skin/PremultipliedSheet.h"

#include "runtime/ScopedWin32.h"
#include "skin/SheetLayout.h"

#include <memory>
#include <utility>

namespace {

// Reads the whole image into rows of 32-bit pixels of the format asked for.
bool ReadPixels(GpImage* image, Gdiplus::PixelFormat format, int32_t width, int32_t height, void* rows) {
    // With ImageLockModeUserInputBuf, GDI+ fills the caller's rows rather than its own buffer; a
    // stride of width*4 matches packed 32-bit rows with no padding.
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    data.Stride = width * 4;
    data.PixelFormat = format;
    data.Scan0 = rows;
    const Gdiplus::GpRect all(0, 0, width, height);
    auto* bitmap = static_cast<GpBitmap*>(image);
    if (GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format,
                           &data) != Gdiplus::Ok)
        return false;
    return GdipBitmapUnlockBits(bitmap, &data) == Gdiplus::Ok;
}

}  // namespace

PremultipliedSheet::PremultipliedSheet(GpImage* image) {
    UINT width = 0;
    UINT height = 0;
    if (!image || GdipGetImageWidth(image, &width) != Gdiplus::Ok || GdipGetImageHeight(image, &height) != Gdiplus::Ok)
        return;
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    argb_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    if (!ReadPixels(image, PixelFormat32bppARGB, width_, height_, argb_.data())) return;
    for (uint32_t& pixel : argb_) {
        // Every pixel with alpha 0 becomes 0 whatever its colour bits, so Argb sees all
        // transparent pixels as equal.
        if ((pixel >> 24) == 0) pixel = 0;
    }

    const BITMAPINFO info = TopDownDibInfo(width_, height_);
    void* bits = nullptr;
    MemoryDC dc = CreateMemoryDC(nullptr);
    OwnedBitmap section(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The same image is read a second time, now premultiplied, straight into the section's bits.
    if (!dc || !section || !ReadPixels(image, PixelFormat32bppPARGB, width_, height_, bits)) return;
    GdiFlush();
    surface_.SetDC(std::move(dc));
    surface_.SetBitmap(std::move(section));
}

uint32_t PremultipliedSheet::Argb(int32_t x, int32_t y) const {
    return argb_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool PremultipliedSheet::RowsRepeat(const sheet::Cell& part) const {
    const int32_t last = part.x + part.width;
    // The column after the part must lie on the sheet: for x=10 and width=5 on a 16-wide sheet,
    // last is 15, and columns 11 to 15 are each compared with column 10.
    if (part.x < 0 || part.y < 0 || last >= width_ || part.y + part.height > height_) return false;
    for (int32_t y = part.y; y < part.y + part.height; ++y) {
        for (int32_t x = part.x + 1; x <= last; ++x) {
            if (Argb(x, y) != Argb(part.x, y)) return false;
        }
    }
    return true;
}

bool PremultipliedSheet::ColumnsRepeat(const sheet::Cell& part) const {
    const int32_t last = part.y + part.height;
    if (part.x < 0 || part.y < 0 || part.x + part.width > width_ || last >= height_) return false;
    for (int32_t y = part.y + 1; y <= last; ++y) {
        for (int32_t x = part.x; x < part.x + part.width; ++x) {
            if (Argb(x, y) != Argb(x, part.y)) return false;
        }
    }
    return true;
}
