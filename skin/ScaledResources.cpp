#include "skin/ScaledResources.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/DisplayScale.h"
#include "skin/Engine.h"
#include "skin/Resources.h"

#include <map>

namespace {

constexpr float kFrameFontPixels = 12.0f;
constexpr int32_t kCaptionIconSize = 16;

template <typename Handle, typename Make>
Handle Cached(std::map<int32_t, Handle>& cache, int32_t key, Make make) {
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, make()).first;
    }
    return found->second;
}

}  // namespace

GpImage* SheetImageFor(int32_t artworkDpi) {
    static std::map<int32_t, GpImage*> sheets;
    switch (artworkDpi) {
    case 144:
        return Cached(sheets, 144, [] { return ImageFromBytes(ByteBuffer(kSkinSheet144, sizeof kSkinSheet144)); });
    case 192:
        return Cached(sheets, 192, [] { return ImageFromBytes(ByteBuffer(kSkinSheet192, sizeof kSkinSheet192)); });
    default:
        return sheetImage;
    }
}

GpFont* FrameFont(bool bold, int32_t dpi) {
    if (ScaleFigure(static_cast<int32_t>(kFrameFontPixels), dpi) == static_cast<int32_t>(kFrameFontPixels)) {
        return bold ? boldFont : regularFont;
    }
    static std::map<int32_t, GpFont*> boldFonts;
    static std::map<int32_t, GpFont*> regularFonts;
    const auto pixels = static_cast<float>(ScaleFigure(static_cast<int32_t>(kFrameFontPixels), dpi));
    return Cached(bold ? boldFonts : regularFonts, dpi, [&] {
        return CreatePixelFont(L"宋体", pixels, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                               Gdiplus::UnitPixel);
    });
}

GpPen* BorderPenFor(int32_t dpi) {
    const int32_t width = ScaleFigure(1, dpi);
    if (width == 1) {
        return borderPen;
    }
    static std::map<int32_t, GpPen*> pens;
    return Cached(pens, width, [&] {
        GpPen* pen = nullptr;
        GdipCreatePen1(static_cast<Gdiplus::ARGB>(ColorToArgb(0x000000, 150)), static_cast<Gdiplus::REAL>(width),
                       Gdiplus::UnitWorld, &pen);
        return pen;
    });
}

HICON CaptionProgramIcon(int32_t dpi) {
    const int32_t size = ScaleFigure(kCaptionIconSize, dpi);
    if (size == kCaptionIconSize) {
        return programIcon;
    }
    // The image of the icon group drawn for this size, rather than the large one shrunk.
    static std::map<int32_t, HICON> icons;
    return Cached(icons, size, [&] {
        auto icon = static_cast<HICON>(LoadImageW(instanceHandle, L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
        return icon ? icon : programIcon;
    });
}
