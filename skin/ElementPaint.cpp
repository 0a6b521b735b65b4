// Draws one frame element (caption button, page tab, status text) in its current state, and repaints a
// single element on screen without composing the whole frame.
#include "skin/ElementPaint.h"

#include "runtime/ScopedWin32.h"
#include "skin/FrameScale.h"
#include "skin/FrameSurfaces.h"
#include "skin/HaloText.h"
#include "skin/ScaledResources.h"
#include "skin/SkinResources.h"
#include "skin/SkinSheet.h"

#include <algorithm>

namespace {

constexpr int32_t kTabIconSize = 32;
constexpr int32_t kTabCaptionHeight = 16;

struct FaceColumn {
    int32_t x;
    int32_t width;
};

FaceColumn ButtonFaceColumn(int32_t kind) {
    switch (kind) {
    case BUTTON_CLOSE:
        return {162, 40};
    case BUTTON_RESTORE:
        return {135, 27};
    case BUTTON_MAXIMIZE:
        return {108, 27};
    case BUTTON_MINIMIZE:
        return {81, 27};
    case BUTTON_MAIN_MENU:
        return {54, 27};
    case 6:
        return {27, 27};
    default:
        return {0, 27};
    }
}

// Pressed beats hover.
int32_t ButtonFaceRow(const FrameElement& element) {
    if (element.bPressed) return sheet::kButtonRowPressed;
    if (element.bHover) return sheet::kButtonRowHover;
    return sheet::kButtonRowNormal;
}

void DrawCaptionButton(const FrameElement& element, const DrawTarget& target, int32_t dpi) {
    const FaceColumn face = ButtonFaceColumn(element.nKind);
    DrawSheetCell(target, dpi, {face.x, ButtonFaceRow(element), face.width, sheet::kButtonHeight}, element.nLeft,
                  element.nTop, element.nWidth, element.nHeight);
}

// An element's pixels back in 96-DPI figures, for the cell of its own size on the 1x sheet.
int32_t DesignFigure(int32_t pixels, int32_t dpi) { return (pixels * kDesignDpi + dpi / 2) / dpi; }

void DrawPageTab(const FrameElement& element, HDC hdc, GpGraphics* graphics, int32_t dpi) {
    const FrameScale px(dpi);
    // A pressed or selected tab shows the pressed cell, a hovered one the hover cell, a normal one no frame.
    int32_t cellX = -1;
    if (element.bPressed || element.bSelected) {
        cellX = sheet::kFramePressedX;
    } else if (element.bHover) {
        cellX = sheet::kFrameHoverX;
    }
    if (cellX >= 0) {
        DrawSheetCell({hdc, graphics}, dpi,
                      {cellX, sheet::kFrameRow, DesignFigure(element.nWidth, dpi), DesignFigure(element.nHeight, dpi)},
                      element.nLeft, element.nTop, element.nWidth, element.nHeight);
    }
    GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    const int32_t iconSize = px(kTabIconSize);
    const auto iconX = static_cast<int32_t>(element.nLeft + (element.nWidth - iconSize) / 2.0);
    DrawIconEx(hdc, iconX, element.nTop + px(2), element.hIcon, iconSize, iconSize, 0, nullptr, DI_NORMAL);
    if (!element.Text.empty()) {
        const int32_t captionHeight = px(kTabCaptionHeight);
        const int32_t halo = px(1);
        // Where a one-pixel halo rounds up to more pixels than the scale's whole part (2 at 150 %), its
        // bottom row would reach the highlight's bottom edge: the caption rises by what the rounding added.
        const int32_t rise = std::max(0, halo - std::max(1, dpi / kDesignDpi));
        DrawCachedHaloText({hdc, graphics}, element.Text, FrameFont(false, dpi), element.nLeft,
                           element.nTop + element.nHeight - captionHeight - rise, element.nWidth, captionHeight,
                           Resources().centered.Get(), halo);
    }
}

}  // namespace

void DrawElement(const FrameElement& element, HDC hdc, GpGraphics* graphics, int32_t dpi) {
    switch (element.nGroup) {
    case ELEMENT_CAPTION_BUTTON:
        DrawCaptionButton(element, {hdc, graphics}, dpi);
        break;
    case ELEMENT_PAGE_TAB:
        DrawPageTab(element, hdc, graphics, dpi);
        break;
    case ELEMENT_STATUS:
        if (!element.Text.empty()) {
            DrawCachedHaloText({hdc, graphics}, element.Text, FrameFont(false, dpi), element.nLeft, element.nTop,
                               element.nWidth, element.nHeight, Resources().left.Get(), ScaleFigure(1, dpi));
        }
        break;
    default:
        break;
    }
}

void RepaintElement(HWND hWnd, int32_t index) {
    const SkinnedWindow* record = SkinnedRecord(hWnd);
    if (!record || !record->HasElement(index)) return;
    const FrameElement& element = record->Element(index);
    if (!element.bVisible) return;

    const HDC cache = CacheDCOf(hWnd);
    // Restoring the background first keeps translucent faces from piling up over repeated repaints.
    CopyRect(cache, BackDCOf(hWnd), element.nLeft, element.nTop, element.nWidth, element.nHeight);
    {
        const OwnedGpGraphics graphics = GraphicsOn(cache);
        DrawElement(element, cache, graphics.Get(), FrameDpi(hWnd));
    }
    const WindowDC windowDC(hWnd);
    CopyRect(windowDC.Get(), cache, element.nLeft, element.nTop, element.nWidth, element.nHeight);
}
