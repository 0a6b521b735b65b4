// The skin sheet drawn at 1.5x and 2x keeps the 1x layout, scaled: each sheet is the scaled size, and
// pixels inside each cell carry the artwork's stated colours. Cell positions are computed here from
// the 1x cells with the floating-point quotient, independently of the engine.
#include "RenderTestSupport.h"
#include "skin/ScaledResources.h"

#include <cmath>

namespace {

int At(int artworkDpi, double figure) { return static_cast<int>(std::lround(figure * artworkDpi / 96.0)); }

Gdiplus::ARGB SheetPixel(int artworkDpi, int x, int y) {
    Gdiplus::ARGB argb = 0;
    GdipBitmapGetPixel(reinterpret_cast<GpBitmap*>(SheetImageFor(artworkDpi)), x, y, &argb);
    return argb;
}

bool Near(Gdiplus::ARGB actual, Gdiplus::ARGB expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

TEST(ScaledSheet, EachScaleIsTheSheetScaledWithItsCellsInPlace) {
    struct Probe {
        const char* where;
        int cellX, cellY;  // the cell's top-left corner on the 1x sheet
        int dx, dy;        // the probe inside the cell, in 1x pixels; -1: the cell's last row
        int cellHeight;
        Gdiplus::ARGB argb;
        int tolerance;
    };
    const Probe probes[] = {
        {"gloss, top row: white at alpha 128", 0, 0, 75, 0, 90, 0x80FFFFFF, 0},
        {"gloss, last row: alpha 0", 0, 0, 75, -1, 90, 0x00000000, 0},
        {"status strip, top row: white at alpha 77", 180, 0, 10, 0, 26, 0x4DFFFFFF, 0},
        {"status strip, last row: white at alpha 18", 180, 0, 10, -1, 26, 0x12FFFFFF, 0},
        {"normal frame, transparent inside", 0, 90, 30, 26, 52, 0x00000000, 0},
        {"pressed frame, white at alpha 52 halfway down", 120, 90, 30, 26, 52, 0x34FFFFFF, 2},
        {"close face, hover: red ground", 162, 165, 3, 3, 19, 0xFFE0392D, 0},
        {"close face, pressed: dark red ground", 162, 185, 3, 3, 19, 0xFFA8261D, 0},
        {"help face, normal: transparent right of the glyph", 0, 145, 24, 3, 19, 0x00000000, 0},
        {"resize grip, transparent upper-left corner", 180, 26, 1, 1, 12, 0x00000000, 0},
    };
    for (const int artworkDpi : {96, 144, 192}) {
        ASSERT_NE(SheetImageFor(artworkDpi), nullptr) << artworkDpi;
        UINT width = 0;
        UINT height = 0;
        GdipGetImageWidth(SheetImageFor(artworkDpi), &width);
        GdipGetImageHeight(SheetImageFor(artworkDpi), &height);
        EXPECT_EQ(static_cast<int>(width), At(artworkDpi, 205)) << artworkDpi;
        // Only the 1x sheet keeps its reference rows below the cells.
        EXPECT_EQ(static_cast<int>(height), artworkDpi == 96 ? 260 : At(artworkDpi, 205)) << artworkDpi;
        for (const Probe& p : probes) {
            const int left = At(artworkDpi, p.cellX);
            const int top = At(artworkDpi, p.cellY);
            const int x = left + At(artworkDpi, p.dx);
            const int y = p.dy < 0 ? At(artworkDpi, p.cellY + p.cellHeight) - 1 : top + At(artworkDpi, p.dy);
            const Gdiplus::ARGB actual = SheetPixel(artworkDpi, x, y);
            EXPECT_TRUE(Near(actual, p.argb, p.tolerance))
                << p.where << " at " << artworkDpi << " DPI, (" << x << ", " << y << "): 0x" << std::hex << actual;
        }
    }
}

}  // namespace
