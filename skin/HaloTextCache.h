#pragma once
// Haloed texts drawn once: GDI+ lays out and draws a haloed text in seven passes, each measuring the
// text and rasterising its glyphs anew, while a frame shows the same few texts over the same ground
// compose after compose. The pixels of the text's box are kept before and after the text was drawn;
// when the same text is asked for in a box of the same size over the same pixels, the kept result is
// copied there. GDI+ places the glyphs at the same fractions of a pixel wherever a box lies at whole
// pixels, so a status text that moves with the strip is found again.

#include <string>
#include "skin/GdiplusFlat.h"

#include <cstdint>
#include <list>
#include <vector>

// One haloed text as it was drawn: the pixels of its box before and after.
struct HaloTextEntry {
    struct Box {
        int32_t x, y, width, height;
        friend bool operator==(const Box&, const Box&) = default;
    };
    std::wstring text;
    GpFont* font;
    GpStringFormat* format;
    int32_t width, height, halo;
    Box box;  // relative to the text's origin: a text that moves with its ground is found again
    std::vector<uint32_t> before;
    std::vector<uint32_t> after;
};

// The texts drawn last, the latest first (SkinResources holds them).
using HaloTextEntries = std::list<HaloTextEntry>;
