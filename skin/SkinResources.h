#pragma once
// What every skinned window shares, held in one object: GDI+ itself, the skin sheet, the brushes, pen,
// fonts, formats and icons made at start-up, the skin colour or picture of the moment, what is made on
// first use for other DPIs, the haloed texts drawn last, and the skinned windows' frames. Each object
// has its owner here; the members go in the reverse of their order, so GDI+ (the first) ends after
// every object made under it.

#include "runtime/ScopedWin32.h"
#include "skin/ComposeSteps.h"
#include "skin/GdiplusFlat.h"
#include "skin/HaloTextCache.h"
#include "skin/MemorySurface.h"
#include "skin/PremultipliedSheet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct SkinnedFrame;

using OwnedGpSolidFill = Owned<GpSolidFill*, FreeWith<&GdipDeleteBrush>>;

struct SkinResources {
    SkinResources();
    SkinResources(const SkinResources&) = delete;
    SkinResources& operator=(const SkinResources&) = delete;

    GdiplusSession gdiplus;
    HINSTANCE instance = nullptr;
    // The icons stay for the life of the process: page tabs name them, and the program's own is the
    // system's.
    HICON programIcon = nullptr;
    HICON defaultPageIcon = nullptr;

    OwnedGpImage sheet;
    OwnedGpSolidFill clientFill;
    OwnedBrush controlColor;
    OwnedGpSolidFill textShadow;
    OwnedGpSolidFill text;
    OwnedGpPen border;
    OwnedGpFont bold;
    OwnedGpFont regular;
    OwnedGpStringFormat centered;
    OwnedGpStringFormat left;

    // The skin every window is painted with: a colour, or a picture and the colour sampled from it.
    OwnedGpImage picture;
    OwnedGpSolidFill skinBrush;
    int32_t pictureWidth = 0;
    int32_t pictureHeight = 0;
    COLORREF pictureColor = 0;

    // Made on first use, for DPIs other than 96 (ScaledResources.cpp, Compose.cpp).
    std::map<int32_t, OwnedGpImage> scaledSheets;
    std::map<int32_t, OwnedGpFont> scaledBoldFonts;
    std::map<int32_t, OwnedGpFont> scaledRegularFonts;
    std::map<int32_t, OwnedGpPen> scaledPens;
    std::map<int32_t, OwnedIcon> captionIcons;
    std::map<int32_t, std::unique_ptr<PremultipliedSheet>> premultipliedSheets;
    // One pixel of the outline pen's colour, premultiplied, to blend the panel's outline from.
    MemorySurface outlinePixel;

    HaloTextEntries haloTexts;
    // Every skinned window's frame, in the order the windows were attached; the windows own them.
    std::vector<SkinnedFrame*> frames;
    ComposeStepListener stepListener = nullptr;
};

// The engine's resources, made on first use (StartSkinEngine makes them at start-up) and released at
// exit.
SkinResources& Resources();
