/*
 * Hands out the drawing resources for a DPI. When the scaled figure equals the 96-DPI one, it
 * returns the object SkinResources made at start-up; otherwise it makes one on first request and
 * keeps it, through Cached, in a map of SkinResources. Fonts are keyed by DPI, pens by scaled
 * width and caption icons by scaled size, so two DPIs that scale to the same width share one pen.
 */
#include "skin/ScaledResources.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/DisplayScale.h"
#include "skin/Imaging.h"
#include "skin/SkinResources.h"

#include <map>
#include <memory>

namespace {

constexpr float kFrameFontPixels = 12.0f;
constexpr int32_t kCaptionIconSize = 16;

// The owner kept for key, made by make() the first time; what it holds (null when making failed).
template <typename Owner, typename Make>
auto Cached(std::map<int32_t, Owner>& cache, int32_t key, Make make) {
    // A failed make stores a null owner, so later calls for that key return null without trying
    // again.
    auto found = cache.find(key);
    if (found == cache.end()) {
        found = cache.emplace(key, Owner(make())).first;
    }
    return found->second.Get();
}

}  // namespace

GpImage* SheetImageFor(int32_t artworkDpi) {
    SkinResources& resources = Resources();
    switch (artworkDpi) {
    case 144:
        return Cached(resources.scaledSheets, 144,
                      [] { return ImageFromBytes(ByteBuffer(kSkinSheet144, sizeof kSkinSheet144)); });
    case 192:
        return Cached(resources.scaledSheets, 192,
                      [] { return ImageFromBytes(ByteBuffer(kSkinSheet192, sizeof kSkinSheet192)); });
    // Any artwork DPI other than 144 or 192 gets the 96-DPI sheet decoded at start-up.
    default:
        return resources.sheet.Get();
    }
}

GpFont* FrameFont(bool bold, int32_t dpi) {
    SkinResources& resources = Resources();
    if (ScaleFigure(static_cast<int32_t>(kFrameFontPixels), dpi) == static_cast<int32_t>(kFrameFontPixels)) {
        return bold ? resources.bold.Get() : resources.regular.Get();
    }
    const auto pixels = static_cast<float>(ScaleFigure(static_cast<int32_t>(kFrameFontPixels), dpi));
    return Cached(bold ? resources.scaledBoldFonts : resources.scaledRegularFonts, dpi, [&] {
        return CreatePixelFont(L"宋体", pixels, bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular,
                               Gdiplus::UnitPixel);
    });
}

GpPen* BorderPenFor(int32_t dpi) {
    SkinResources& resources = Resources();
    const int32_t width = ScaleFigure(1, dpi);
    if (width == 1) {
        return resources.border.Get();
    }
    return Cached(resources.scaledPens, width, [&] {
        GpPen* pen = nullptr;
        GdipCreatePen1(static_cast<Gdiplus::ARGB>(ColorToArgb(0x000000, 150)), static_cast<Gdiplus::REAL>(width),
                       Gdiplus::UnitWorld, &pen);
        return pen;
    });
}

HICON CaptionProgramIcon(int32_t dpi) {
    SkinResources& resources = Resources();
    const int32_t size = ScaleFigure(kCaptionIconSize, dpi);
    if (size == kCaptionIconSize) {
        return resources.programIcon;
    }
    // The image of the icon group drawn for this size, rather than the large one shrunk.
    const HICON icon = Cached(resources.captionIcons, size, [&] {
        return static_cast<HICON>(LoadImageW(resources.instance, L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
    });
    // A null icon is cached too, so every later call at this size falls back to the start-up icon.
    return icon ? icon : resources.programIcon;
}

const PremultipliedSheet& PremultipliedSheetFor(int32_t artworkDpi) {
    // operator[] adds an empty entry for a new DPI. The sheet is made once per key and kept even
    // when its conversion failed, in which case its Dc() is null.
    std::unique_ptr<PremultipliedSheet>& sheet = Resources().premultipliedSheets[artworkDpi];
    if (!sheet) sheet = std::make_unique<PremultipliedSheet>(SheetImageFor(artworkDpi));
    return *sheet;
}
