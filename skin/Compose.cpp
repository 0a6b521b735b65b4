// Composes a skinned window's whole frame into its off-screen cache, and copies the cache to the screen.
#include "skin/Compose.h"

#include "runtime/Invariant.h"
#include "runtime/NativeTextWin32.h"
#include "runtime/ScopedWin32.h"
#include "skin/ComposeSteps.h"
#include "skin/ElementPaint.h"
#include "skin/FrameLayout.h"
#include "skin/FrameScale.h"
#include "skin/FrameSurfaces.h"
#include "skin/HaloText.h"
#include "skin/Imaging.h"
#include "skin/ScaledResources.h"
#include "skin/SkinResources.h"
#include "skin/SkinSheet.h"

#include <algorithm>
#include <utility>

namespace {

using Gdiplus::REAL;

constexpr int32_t kGlossHeight = 90;
constexpr int32_t kPictureFadeWidth = 150;
constexpr int32_t kPictureFadeHeight = 10;

REAL Real(int32_t value) { return static_cast<REAL>(value); }

void StepDone(ComposeStep step) {
    if (const ComposeStepListener listener = Resources().stepListener) listener(step);
}

ComposeStep ElementStep(const FrameElement& element) {
    switch (element.nGroup) {
    case ELEMENT_CAPTION_BUTTON:
        return ComposeStep::CaptionButtons;
    case ELEMENT_PAGE_TAB:
        return ComposeStep::PageTabs;
    default:
        return ComposeStep::StatusText;
    }
}

// The two memory DCs are made at a window's first compose; the frame owns them for the window's life.
void EnsureSurfaces(SkinnedFrame& frame, HDC windowDC) {
    if (frame.cache.DC()) return;
    MemoryDC cache = CreateMemoryDC(windowDC);
    MemoryDC back = CreateMemoryDC(windowDC);
    INVARIANT(cache && back);
    SetBkMode(cache.Get(), TRANSPARENT);
    SetStretchBltMode(cache.Get(), HALFTONE);
    SetBrushOrgEx(cache.Get(), 0, 0, nullptr);
    frame.cache.SetDC(std::move(cache));
    frame.back.SetDC(std::move(back));
}

// The bitmaps are made a little larger than the window, so that a window whose edge is being dragged
// keeps its bitmaps (and their memory, already touched) for many sizes in a row; what lies beyond the
// window's size is never drawn on nor copied.
constexpr int32_t kSurfaceStep = 64;

int32_t SurfaceExtent(int32_t extent) { return (extent + kSurfaceStep - 1) / kSurfaceStep * kSurfaceStep; }

// The cache bitmap holds the window's size without wasting more than a step or two of it.
bool BitmapsFit(const SkinnedFrame& frame, WindowSize size) {
    BITMAP info{};
    if (!frame.cache.Bitmap() || !GetObjectW(frame.cache.Bitmap(), sizeof info, &info)) return false;
    return size.width <= info.bmWidth && size.height <= info.bmHeight &&
           info.bmWidth <= size.width + 2 * kSurfaceStep && info.bmHeight <= size.height + 2 * kSurfaceStep;
}

void ReplaceBitmaps(SkinnedFrame& frame, HDC windowDC, WindowSize size) {
    if (!BitmapsFit(frame, size)) {
        frame.cache.DropBitmap();
        frame.back.DropBitmap();
        for (MemorySurface* surface : {&frame.cache, &frame.back}) {
            surface->SetBitmap(
                OwnedBitmap(CreateCompatibleBitmap(windowDC, SurfaceExtent(size.width), SurfaceExtent(size.height))));
        }
    }
    frame.composedWidth = size.width;
    frame.composedHeight = size.height;
}

void FillLinearGradient(GpGraphics* graphics, Gdiplus::GpPointF from, Gdiplus::GpPointF to, int32_t fromArgb,
                        int32_t toArgb, int32_t x, int32_t y, int32_t width, int32_t height) {
    GpLineGradient* gradient = nullptr;
    GdipCreateLineBrush(&from, &to, static_cast<Gdiplus::ARGB>(fromArgb), static_cast<Gdiplus::ARGB>(toArgb),
                        Gdiplus::WrapModeTile, &gradient);
    const OwnedGpBrush brush(gradient);
    GdipFillRectangle(graphics, brush.Get(), Real(x), Real(y), Real(width), Real(height));
}

// The picture hangs from the top right corner at its own size; where it ends inside the frame it fades
// into its sampled colour, to the left and along the banner's bottom edge.
// The picture is the user's own pixels and is never scaled; the fades are figures of the frame.
void DrawSkinPicture(GpGraphics* graphics, const FrameScale& px, int32_t width, int32_t banner) {
    const int32_t fadeWidth = px(kPictureFadeWidth);
    const int32_t fadeHeight = px(kPictureFadeHeight);
    const int32_t pictureWidth = Resources().pictureWidth;
    const int32_t sourceX = pictureWidth < width ? 0 : pictureWidth - width;
    const int32_t destX = pictureWidth < width ? width - pictureWidth : 0;
    const int32_t drawnWidth = pictureWidth - sourceX;
    const int32_t drawnHeight =
        Resources().pictureHeight < banner + fadeHeight ? Resources().pictureHeight : banner + fadeHeight;
    GdipDrawImageRectRect(graphics, Resources().picture.Get(), Real(destX), 0, Real(drawnWidth), Real(drawnHeight),
                          Real(sourceX), 0, Real(drawnWidth), Real(drawnHeight), Gdiplus::UnitPixel, nullptr, nullptr,
                          nullptr);
    const int32_t opaque = ColorToArgb(Resources().pictureColor, 255);
    const int32_t clear = ColorToArgb(Resources().pictureColor, 0);
    if (destX > 0) {
        FillLinearGradient(graphics, {Real(destX), 0}, {Real(destX + fadeWidth), 0}, opaque, clear, destX, 0, fadeWidth,
                           banner + fadeHeight);
    }
    FillLinearGradient(graphics, {0, Real(banner)}, {0, Real(banner + fadeHeight)}, clear, opaque, 0, banner, width,
                       fadeHeight);
}

// The strip along the bottom and the grip in its corner.
void DrawStatusStrip(const SkinnedFrame& frame, const DrawTarget& target, const FrameScale& px, WindowSize size,
                     int32_t status) {
    const int32_t top = size.height - status - px(3);
    DrawSheetCell(target, px.Dpi(), sheet::kStatusStrip, px(2), top, size.width - px(4), status);
    if (frame.sizeBox && !frame.maximized) {
        const sheet::Cell& grip = sheet::kResizeGrip;
        DrawSheetCell(target, px.Dpi(), grip, size.width - px(14), size.height - px(14), px(grip.width),
                      px(grip.height));
    }
}

// The outline pen's colour, premultiplied, as one pixel of a DIB to blend from: black at alpha 150.
// Made on first use and kept with the engine's resources.
HDC OutlinePixel() {
    MemorySurface& surface = Resources().outlinePixel;
    if (!surface.Bitmap()) {
        const BITMAPINFO info = TopDownDibInfo(1, 1);
        void* bits = nullptr;
        MemoryDC memory = CreateMemoryDC(nullptr);
        OwnedBitmap pixel(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!memory || !pixel) return nullptr;
        *static_cast<uint32_t*>(bits) = static_cast<uint32_t>(ColorToArgb(0x000000, 150));
        surface.SetDC(std::move(memory));
        surface.SetBitmap(std::move(pixel));
    }
    return surface.DC();
}

// A one-pixel GDI+ pen draws a rectangle's outline in software over the rectangle's whole area, and
// then blends the pen's colour on the outline's pixels, corners included, once each. Blending the
// colour on the four sides directly gives those pixels without the area.
void DrawOutline(const DrawTarget& target, const FrameScale& px, int32_t x, int32_t y, int32_t width, int32_t height) {
    const HDC pixel = OutlinePixel();
    if (px(1) != 1 || !pixel || width < 1 || height < 1) {
        GdipDrawRectangle(target.graphics, BorderPenFor(px.Dpi()), Real(x), Real(y), Real(width), Real(height));
        return;
    }
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(target.dc, x, y, width + 1, 1, pixel, 0, 0, 1, 1, blend);
    GdiAlphaBlend(target.dc, x, y + height, width + 1, 1, pixel, 0, 0, 1, 1, blend);
    if (height > 1) {
        GdiAlphaBlend(target.dc, x, y + 1, 1, height - 1, pixel, 0, 0, 1, 1, blend);
        GdiAlphaBlend(target.dc, x + width, y + 1, 1, height - 1, pixel, 0, 0, 1, 1, blend);
    }
}

// The panel's fill lies inside its outline, which is one (scaled) pixel wide.
void DrawClientPanel(const DrawTarget& target, const FrameScale& px, WindowSize size, int32_t banner, int32_t status) {
    const int32_t line = px(1);
    const int32_t panelWidth = size.width - px(5);
    const int32_t panelHeight = size.height - banner - status - px(3);
    GdipFillRectangle(target.graphics, Resources().clientFill.Get(), Real(px(2) + line), Real(banner + line),
                      Real(panelWidth - line), Real(panelHeight - line));
    DrawOutline(target, px, px(2), banner, panelWidth, panelHeight);
}

// The eight pieces of the window border, cut from the corners and edges of the normal frame cell (of
// the sheet drawn nearest the window's scale) and drawn as squares of the scaled piece size.
void DrawBorder(const DrawTarget& target, const FrameScale& px, WindowSize size) {
    const int32_t artworkDpi = NearestArtworkDpi(px.Dpi());
    const sheet::Cell cell =
        CellOnSheet({sheet::kFrameNormalX, sheet::kFrameRow, sheet::kFrameWidth, sheet::kFrameHeight}, artworkDpi);
    const int32_t s = ScaleFigure(sheet::kBorderPiece, artworkDpi);
    const int32_t left = cell.x;
    const int32_t right = cell.x + cell.width - s;
    const int32_t top = cell.y;
    const int32_t bottom = cell.y + cell.height - s;
    const int32_t p = px(sheet::kBorderPiece);
    const int32_t w = size.width;
    const int32_t h = size.height;
    auto piece = [&](int32_t x, int32_t y, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight) {
        DrawSheetPixels(target, artworkDpi, {x, y, s, s}, dstX, dstY, dstWidth, dstHeight);
    };
    piece(left, top, 0, 0, p, p);
    piece(left + s, top, p, 0, w - 2 * p, p);
    piece(right, top, w - p, 0, p, p);
    piece(left, top + s, 0, p, p, h - 2 * p);
    piece(right, top + s, w - p, p, p, h - 2 * p);
    piece(left, bottom, 0, h - p, p, p);
    piece(left + s, bottom, p, h - p, w - 2 * p, p);
    piece(right, bottom, w - p, h - p, p, p);
}

// Draws the window's small icon (or the program's) and returns where the title starts.
int32_t DrawCaptionIcon(HWND hWnd, HDC cache, const FrameScale& px) {
    HICON icon = reinterpret_cast<HICON>(SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = CaptionProgramIcon(px.Dpi());
    if (!icon) return px(8);
    DrawIconEx(cache, px(8), px(6), icon, px(16), px(16), 0, nullptr, DI_NORMAL);
    return px(28);
}

}  // namespace

void ComposeFrame(HWND hWnd, bool bForce) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return;
    const WindowSize size = MeasureWindow(hWnd);
    if (!bForce && size.width == frame->composedWidth && size.height == frame->composedHeight) return;

    // Layout, then drawing: what follows only reads the elements' places.
    LayOutFrame(*frame, size);

    const WindowDC windowDC(hWnd);
    EnsureSurfaces(*frame, windowDC.Get());
    ReplaceBitmaps(*frame, windowDC.Get(), size);
    const HDC cache = frame->cache.DC();

    const FrameScale px(frame->dpi);
    const int32_t banner = px(frame->bannerHeight);
    {
        const OwnedGpGraphics graphics = GraphicsOn(cache);
        const DrawTarget target{cache, graphics.Get()};
        StepDone(ComposeStep::Surfaces);
        GdipFillRectangle(graphics.Get(), Resources().skinBrush.Get(), 0, 0, Real(size.width), Real(size.height));
        StepDone(ComposeStep::Background);
        if (Resources().picture.Get()) DrawSkinPicture(graphics.Get(), px, size.width, banner);
        StepDone(ComposeStep::Picture);
        DrawSheetCell(target, px.Dpi(), sheet::kGloss, 0, 0, size.width, px(kGlossHeight));
        StepDone(ComposeStep::Gloss);
        const int32_t status = px(frame->statusHeight);
        if (status > 0) DrawStatusStrip(*frame, target, px, size, status);
        StepDone(ComposeStep::StatusStrip);
        DrawClientPanel(target, px, size, banner, status);
        StepDone(ComposeStep::Panel);
        DrawBorder(target, px, size);
        GdipFlush(graphics.Get(), Gdiplus::FlushIntentionSync);
        StepDone(ComposeStep::Border);

        // The back buffer keeps the background alone, so that one element can be redrawn over it later.
        CopyRect(frame->back.DC(), cache, 0, 0, size.width, size.height);
        StepDone(ComposeStep::BackBuffer);

        const int32_t titleX = DrawCaptionIcon(hWnd, cache, px);
        StepDone(ComposeStep::Icon);
        const std::wstring title = GetNativeText(hWnd);
        if (!title.empty()) {
            DrawCachedHaloText(target, title, FrameFont(true, px.Dpi()), titleX, px(9), 0, 0, nullptr, px(1));
        }
        StepDone(ComposeStep::Title);

        // Read afresh: the window's own procedure ran while it was asked for its icon and title, and may
        // have destroyed the window.
        if (const SkinnedWindow* record = SkinnedRecord(hWnd)) {
            for (int32_t index = 1; index <= record->nElementCount; ++index) {
                const FrameElement& element = record->Element(index);
                if (element.bVisible) DrawElement(element, cache, graphics.Get(), px.Dpi());
                StepDone(ElementStep(element));
            }
        }
    }

    GiveWindowRegion(hWnd, OwnedRegion(CreateRoundRectRgn(0, 0, size.width + 1, size.height + 1, px(3), px(3))), true);
    StepDone(ComposeStep::Region);
}

ComposeStepListener ListenToComposeSteps(ComposeStepListener listener) {
    return std::exchange(Resources().stepListener, listener);
}

void CopyCacheToDC(HWND hWnd, HDC hdc) {
    const HDC cache = CacheDCOf(hWnd);
    if (!cache) return;
    const WindowSize size = MeasureWindow(hWnd);
    CopyRect(hdc, cache, 0, 0, size.width, size.height);
}

void PaintFromCache(HWND hWnd) {
    const PaintDC paint(hWnd);
    if (const HDC cache = CacheDCOf(hWnd)) {
        const RECT& r = paint.Area();
        CopyRect(paint.Get(), cache, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

void PaintFrameEdges(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame || !frame->cache.DC()) return;
    const HDC cache = frame->cache.DC();
    const WindowDC windowDC(hWnd, WindowDC::Whole);
    const WindowSize size = MeasureWindow(hWnd);
    const FrameScale px(frame->dpi);
    const int32_t banner = px(frame->bannerHeight);
    const int32_t status = px(frame->statusHeight);
    const int32_t w = size.width;
    const int32_t h = size.height;
    // The top and bottom bands have fixed heights, whatever the banner and status heights are; a
    // window with a lower banner (a tool window's caption strip) keeps its controls below it, so its
    // top band ends with the banner rather than over them.
    CopyRect(windowDC.Get(), cache, 0, 0, w, std::min(px(81), banner + px(1)));
    CopyRect(windowDC.Get(), cache, 0, h - px(26), w, px(26));
    CopyRect(windowDC.Get(), cache, 0, banner, px(3), h - banner - status);
    CopyRect(windowDC.Get(), cache, w - px(3), banner, px(3), h - banner - status);
}

void ReleaseFrameCache(HWND hWnd) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return;
    frame->cache.Reset();
    frame->back.Reset();
    frame->composedWidth = 0;
    frame->composedHeight = 0;
}
