#pragma once
// The skin sheet of an artwork scale held a second time, as a premultiplied 32-bit DIB selected into a
// memory DC. GDI+ blends a sheet part drawn at its own size by converting the whole sheet to
// premultiplied pixels and handing them to GdiAlphaBlend, on every call; with the converted pixels
// kept, the engine makes that one call itself and gets the same pixels. Made on first use and kept
// with the engine's resources, like the sheet images.

#include "skin/GdiplusFlat.h"
#include "skin/MemorySurface.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace sheet {
struct Cell;
}

class PremultipliedSheet {
public:
    // The decoded sheet of one artwork scale.
    explicit PremultipliedSheet(GpImage* image);
    PremultipliedSheet(const PremultipliedSheet&) = delete;
    PremultipliedSheet& operator=(const PremultipliedSheet&) = delete;

    // Null when the sheet could not be converted; the callers then leave the drawing to GDI+.
    HDC Dc() const { return surface_.DC(); }

    // Every row of the part is one colour from its first column to the column after its last: a
    // bilinear stretch along the rows then gives each row that colour, which a stretch of the part's
    // first column gives too.
    bool RowsRepeat(const sheet::Cell& part) const;
    // The same down the columns, through the row after the part's last.
    bool ColumnsRepeat(const sheet::Cell& part) const;

private:
    // The stored (not premultiplied) pixel; every fully transparent pixel reads as 0, since GDI+
    // blends them all alike.
    uint32_t Argb(int32_t x, int32_t y) const;

    MemorySurface surface_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> argb_;
};
