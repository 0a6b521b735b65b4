// The composed frame of real windows: layout of the caption buttons and status element, the pixels of
// panel, grip, picture, icon and title in the cache, the region, and when a compose happens at all.
#include "tests/win/skin/RenderTestSupport.h"

#include "runtime/ScopedWin32.h"

namespace {

using namespace render_test;

constexpr COLORREF kPanelFill = 0xF6F6F8;
constexpr COLORREF kDefaultSkin = 0xD2B30E;

// Black at alpha 150 over a colour keeps 105/255 of each channel.
COLORREF UnderBorderPen(COLORREF below) { return Over(0x96000000, below); }

using FrameLayout = RenderTest;

TEST_F(FrameLayout, CaptionButtonsAndStatusOfTheStandardWindow) {
    const HWND hWnd = NewFullWindow();
    struct Case {
        int32_t index;
        int32_t left;
        int32_t width;
    };
    // close, maximise, restore (sharing the maximise slot), minimise, main menu, help
    const Case cases[] = {{1, 385, 40}, {2, 358, 27}, {3, 358, 27}, {4, 331, 27}, {5, 304, 27}, {6, 277, 27}};
    for (const Case& c : cases) {
        const FrameElement& button = ElementOf(hWnd, c.index);
        EXPECT_EQ(button.nLeft, c.left) << "element " << c.index;
        EXPECT_EQ(button.nTop, 1) << "element " << c.index;
        const RECT expected{c.left, 1, c.left + c.width, 20};
        EXPECT_TRUE(EqualRect(button.rcHit.get(), &expected)) << "element " << c.index;
    }
    const FrameElement& status = ElementOf(hWnd, 7);
    EXPECT_EQ(status.nLeft, 5);
    EXPECT_EQ(status.nTop, 276);
    EXPECT_EQ(status.nWidth, 410);
    EXPECT_EQ(status.nHeight, 26);
    const RECT statusHit{5, 276, 415, 302};
    EXPECT_TRUE(EqualRect(status.rcHit.get(), &statusHit));
}

TEST_F(FrameLayout, StatusWithoutSizeBoxTakesTheGripRoom) {
    const HWND hWnd = NewFullWindow({80, 26, false, false});
    EXPECT_EQ(ElementOf(hWnd, 7).nWidth, 420);
}

TEST_F(FrameLayout, RegionIsTheRoundedWindowRectangle) {
    const HWND hWnd = NewFullWindow();
    const OwnedRegion actual(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(hWnd, actual.Get()), ERROR);
    const OwnedRegion expected(CreateRoundRectRgn(0, 0, 431, 306, 3, 3));
    EXPECT_TRUE(EqualRgn(actual.Get(), expected.Get()));
    EXPECT_FALSE(PtInRegion(actual.Get(), 0, 0));  // the corner is cut
    EXPECT_TRUE(PtInRegion(actual.Get(), 215, 0));
    EXPECT_TRUE(PtInRegion(actual.Get(), 429, 150));
}

TEST_F(FrameLayout, PanelFillAndOutline) {
    const HWND hWnd = NewFullWindow();
    // The fill covers (3, 81)-(426, 275) exactly.
    for (const POINT p : {POINT{3, 81}, POINT{426, 81}, POINT{3, 275}, POINT{426, 275}, POINT{200, 150}}) {
        EXPECT_EQ(CachePixel(hWnd, p.x, p.y), kPanelFill) << p.x << "," << p.y;
    }
    // The outline (2, 80)-(427, 276): left and right over the plain skin colour, top and bottom compared
    // with the row just outside them.
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 2, 150), UnderBorderPen(kDefaultSkin), 3));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 427, 150), UnderBorderPen(kDefaultSkin), 3));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 200, 80), UnderBorderPen(CachePixel(hWnd, 200, 79)), 4));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 200, 276), UnderBorderPen(CachePixel(hWnd, 200, 277)), 4));
    EXPECT_EQ(CachePixel(hWnd, 200, 150), BackPixel(hWnd, 200, 150));
}

TEST_F(FrameLayout, GripOnlyWhenSizableAndNotMaximised) {
    const HWND hWnd = NewFullWindow();
    const Capture withGrip = CaptureCache(hWnd, 416, 291, 12, 12);
    FrameOf(hWnd)->maximized = true;
    ComposeFrame(hWnd, true);
    const Capture maximised = CaptureCache(hWnd, 416, 291, 12, 12);
    EXPECT_EQ(ElementOf(hWnd, 7).nWidth, 410);  // still leaves the grip's room

    EXPECT_EQ(CountSheetMismatches(withGrip, maximised, 180, 26, 3), 0);
    // Maximised, the corner looks as it does on a window that cannot be sized at all.
    FrameOf(hWnd)->maximized = false;
    FrameOf(hWnd)->sizeBox = false;
    ComposeFrame(hWnd, true);
    EXPECT_EQ(CaptureCache(hWnd, 416, 291, 12, 12), maximised);
}

TEST_F(FrameLayout, NoStatusHeightMeansNoStripNoGripNoLayout) {
    const HWND hWnd = NewFullWindow({80, 0, true, false});
    const FrameElement& status = ElementOf(hWnd, 7);
    EXPECT_EQ(status.nLeft, 0);
    EXPECT_EQ(status.nTop, 1);
    EXPECT_EQ(status.nWidth, 27);
    // The panel reaches down to H - 3: fill to row 301 (over where strip and grip would be), outline at 302.
    for (const POINT p : {POINT{200, 290}, POINT{3, 301}, POINT{420, 295}, POINT{426, 301}}) {
        EXPECT_EQ(CachePixel(hWnd, p.x, p.y), kPanelFill) << p.x << "," << p.y;
    }
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 200, 302), UnderBorderPen(kDefaultSkin), 3));
}

using FramePicture = RenderTest;

// A picture of vertical bands: [0, blueEnd) blue, then red, with three green columns at each end given.
GpImage* BandedPicture(int32_t width, int32_t height, int32_t blueEnd, int32_t greenLeft, int32_t greenRight) {
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    for (int32_t x = 0; x < width; ++x) {
        Gdiplus::ARGB argb = x < blueEnd ? 0xFF0000FF : 0xFFFF0000;
        if ((x >= greenLeft && x < greenLeft + 3) || (x >= greenRight && x < greenRight + 3)) argb = 0xFF00FF00;
        for (int32_t y = 0; y < height; ++y) GdipBitmapSetPixel(bitmap, x, y, argb);
    }
    return bitmap;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// The banner is 120 high here, so rows 90 to 119 show the picture without the gloss over it.
TEST_F(FramePicture, NarrowPictureHangsAtTheRightAndFadesIn) {
    const HWND hWnd = NewWindow();
    Skin(hWnd, FullRecord(), {120, 26, true, false});
    SetPicture(BandedPicture(200, 200, 100, -10, 197), 200, 200);  // repaints the window
    const COLORREF c = Resources().pictureColor;
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 229, 100), c, 1));  // left of the picture: the colour
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 231, 100), c, 8));  // the fade starts opaque
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 305, 100), Over(ColorToArgb(c, 128), RGB(0, 0, 255)), 10));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 400, 100), kRed, 2));  // past the fade: the picture
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 426, 100), kRed, 2));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 427, 100), kGreen, 2));  // its column 197 at x 427
}

TEST_F(FramePicture, WidePictureShowsItsRightmostColumnsWithoutFade) {
    const HWND hWnd = NewWindow();
    Skin(hWnd, FullRecord(), {120, 26, true, false});
    SetPicture(BandedPicture(600, 200, 170, 170, 597), 600, 200);
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 2, 100), kGreen, 2));  // column 170 lands at x 0
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 3, 100), kRed, 2));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 10, 100), kRed, 2));  // no fade on the left
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 426, 100), kRed, 2));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 427, 100), kGreen, 2));
}

TEST_F(FramePicture, ShortPictureKeepsItsOwnHeight) {
    const HWND hWnd = NewWindow();
    Skin(hWnd, FullRecord(), {120, 26, true, false});
    SetPicture(BandedPicture(200, 100, 100, -10, -10), 200, 100);
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 400, 99), kRed, 2));
    EXPECT_TRUE(NearColour(CachePixel(hWnd, 400, 105), Resources().pictureColor, 1));
}

using FrameCaption = RenderTest;

TEST_F(FrameCaption, SmallIconOfTheWindowElseTheProgramIcon) {
    const SolidIcon programs(16, RGB(255, 0, 255));
    const SolidIcon own(16, RGB(0, 128, 0));
    const ProgramIconOverride useProgramIcon(programs.get());

    const HWND plain = NewWindow();
    ComposeFrame(plain, true);
    EXPECT_EQ(CachePixel(plain, 8, 6), RGB(255, 0, 255));
    EXPECT_EQ(CachePixel(plain, 23, 21), RGB(255, 0, 255));
    EXPECT_EQ(CachePixel(plain, 24, 21), BackPixel(plain, 24, 21));

    const HWND withIcon = NewWindow();
    SendMessageW(withIcon, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(own.get()));
    ComposeFrame(withIcon, true);
    EXPECT_EQ(CachePixel(withIcon, 8, 6), RGB(0, 128, 0));
}

TEST_F(FrameCaption, WithoutIconOrTitleTheCacheIsTheBackground) {
    const ProgramIconOverride noIcon(nullptr);
    const HWND hWnd = NewWindow();  // not in the table: no elements either
    ComposeFrame(hWnd, true);
    EXPECT_EQ(CaptureCache(hWnd, 0, 0, 430, 305), CaptureBack(hWnd, 0, 0, 430, 305));
}

TEST_F(FrameCaption, TitleMovesRightOfTheIcon) {
    const SolidIcon icon(16, RGB(255, 0, 255));
    const HWND bare = NewWindow(430, 305, L"Tarnel 文本");
    const HWND iconed = NewWindow(430, 305, L"Tarnel 文本");
    {
        const ProgramIconOverride noIcon(nullptr);
        ComposeFrame(bare, true);
    }
    {
        const ProgramIconOverride withIcon(icon.get());
        ComposeFrame(iconed, true);
    }
    const Capture bareTitle = CaptureCache(bare, 6, 4, 120, 20);
    const Capture iconedTitle = CaptureCache(iconed, 26, 4, 120, 20);
    EXPECT_NE(bareTitle, CaptureBack(bare, 6, 4, 120, 20));  // something was written
    EXPECT_EQ(bareTitle, iconedTitle);                       // the same, 20 pixels further right
}

// The halo: six passes of the shadow brush at (-1 and +1, -1 to +1), then the text in white. The
// expectation is put together from single passes drawn on their own: how much one shadow pass darkens
// each pixel, and how much one white pass lightens it.
TEST(FrameHaloText, SixShadowPassesThenWhite) {
    constexpr int32_t kWidth = 60;
    constexpr int32_t kHeight = 30;
    constexpr double kGrey = 128;
    enum class Pass { Shadow, White, Halo };
    auto drawn = [](Pass pass) {
        const WindowDC screen(nullptr);
        const MemoryDC memory = CreateMemoryDC(screen.Get());
        const OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), kWidth, kHeight));
        const SelectedObject selected(memory.Get(), bitmap.Get());
        const OwnedBrush brush(CreateSolidBrush(RGB(128, 128, 128)));
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(memory.Get(), &all, brush.Get());
        {
            const OwnedGpGraphics graphics = GraphicsOn(memory.Get());
            const Gdiplus::RectF box(10, 8, 0, 0);
            if (pass == Pass::Halo) {
                DrawHaloText(graphics.Get(), L"工I", Resources().regular.Get(), 10, 8, 0, 0, nullptr);
            } else {
                GdipDrawString(graphics.Get(), L"工I", -1, Resources().regular.Get(), &box, nullptr,
                               pass == Pass::Shadow ? Resources().textShadow.Get() : Resources().text.Get());
            }
        }
        return CaptureDC(memory.Get(), 0, 0, kWidth, kHeight);
    };
    const Capture shadow = drawn(Pass::Shadow);
    const Capture white = drawn(Pass::White);
    const Capture actual = drawn(Pass::Halo);
    // The share of the grey that one shadow pass takes away at (x, y), and the share of the way to white
    // that one white pass goes.
    auto darkening = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0.0;
        return 1.0 - GetGValue(shadow.At(x, y)) / kGrey;
    };
    auto lightening = [&](int32_t x, int32_t y) { return (GetGValue(white.At(x, y)) - kGrey) / (255 - kGrey); };
    int inked = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            double value = kGrey;
            for (const int dx : {-1, 1}) {
                for (const int dy : {-1, 0, 1}) value *= 1.0 - darkening(x - dx, y - dy);
            }
            const double m = lightening(x, y);
            value = value * (1.0 - m) + 255.0 * m;
            if (m > 0.5) ++inked;
            const auto v = static_cast<BYTE>(value + 0.5);
            EXPECT_TRUE(NearColour(actual.At(x, y), RGB(v, v, v), 6)) << x << "," << y;
        }
    }
    EXPECT_GT(inked, 10);
}

using FrameCompose = RenderTest;

TEST_F(FrameCompose, UnforcedAtTheSameSizeDoesNothing) {
    const HWND hWnd = NewFullWindow();
    const HDC cache = CacheDCOf(hWnd);
    const HBITMAP bitmap = FrameOf(hWnd)->cache.Bitmap();
    SetPixel(cache, 200, 150, RGB(255, 0, 255));
    GiveWindowRegion(hWnd, OwnedRegion(CreateRectRgn(0, 0, 10, 10)), false);

    ComposeFrame(hWnd, false);
    EXPECT_EQ(FrameOf(hWnd)->cache.Bitmap(), bitmap);
    EXPECT_EQ(CachePixel(hWnd, 200, 150), RGB(255, 0, 255));
    const OwnedRegion region(CreateRectRgn(0, 0, 0, 0));
    GetWindowRgn(hWnd, region.Get());
    RECT box{};
    GetRgnBox(region.Get(), &box);
    const RECT untouched{0, 0, 10, 10};
    EXPECT_TRUE(EqualRect(&box, &untouched));

    ComposeFrame(hWnd, true);  // forced: the same size is composed anew
    EXPECT_EQ(CacheDCOf(hWnd), cache);
    EXPECT_EQ(CachePixel(hWnd, 200, 150), kPanelFill);
}

TEST_F(FrameCompose, NewSizeIsComposedUnforced) {
    const HWND hWnd = NewFullWindow();
    SetWindowPos(hWnd, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ComposeFrame(hWnd, false);
    EXPECT_EQ(FrameOf(hWnd)->composedWidth, 500);
    EXPECT_EQ(FrameOf(hWnd)->composedHeight, 350);
    EXPECT_EQ(ElementOf(hWnd, 1).nLeft, 455);
    EXPECT_EQ(CachePixel(hWnd, 496, 150), kPanelFill);
}

TEST_F(FrameCompose, CacheReachesTheScreenThroughThePaintRoutines) {
    const HWND hWnd = NewFullWindow();
    const WindowDC screen(nullptr);
    const MemoryDC target = CreateMemoryDC(screen.Get());
    const OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), 430, 305));
    const SelectedObject selected(target.Get(), bitmap.Get());
    CopyCacheToDC(hWnd, target.Get());
    EXPECT_EQ(CaptureDC(target.Get(), 0, 0, 430, 305), CaptureCache(hWnd, 0, 0, 430, 305));
}

TEST_F(FrameCompose, ReleaseFrameCacheRemovesTheSurfaces) {
    const HWND hWnd = NewFullWindow();
    ReleaseFrameCache(hWnd);
    const SkinnedFrame& frame = *FrameOf(hWnd);
    for (const MemorySurface* surface : {&frame.cache, &frame.back}) {
        EXPECT_EQ(surface->DC(), nullptr);
        EXPECT_EQ(surface->Bitmap(), nullptr);
    }
    EXPECT_EQ(frame.composedWidth, 0);
    EXPECT_EQ(frame.composedHeight, 0);
    ComposeFrame(hWnd, false);  // composes afresh: the size was forgotten with the cache
    EXPECT_EQ(CachePixel(hWnd, 200, 150), kPanelFill);
}

TEST_F(FrameCompose, NoGdiObjectsPileUpOverForcedComposes) {
    const HWND hWnd = NewFullWindow({80, 26, true, false}, L"计数");
    ComposeFrame(hWnd, true);
    const DWORD before = GdiObjectCount();
    for (int i = 0; i < 1000; ++i) ComposeFrame(hWnd, true);
    EXPECT_LE(GdiObjectCount(), before + kGdiSlack);
}

}  // namespace
