// The engine's shared resources as StartSkinEngine leaves them. The environment starts the engine once
// for every test of this program that draws.
#include "tests/win/skin/RenderTestSupport.h"

namespace {

class SkinEngineEnvironment : public ::testing::Environment {
public:
    // Google Test runs the SetUp of every registered environment once, before the first test, so
    // each test below reads resources that a single StartSkinEngine call created.
    void SetUp() override { StartSkinEngine(); }
};

// Registering during static initialisation puts the environment in place before the tests run; the
// framework takes ownership of the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SkinEngineEnvironment);

// If the getter fails, argb stays 0, which matches none of the expected opaque or translucent
// colours.
Gdiplus::ARGB FillColour(GpSolidFill* brush) {
    Gdiplus::ARGB argb = 0;
    GdipGetSolidFillColor(brush, &argb);
    return argb;
}

TEST(RenderResources, BrushesCarryTheirColours) {
    struct Case {
        const char* name;
        GpSolidFill* brush;
        Gdiplus::ARGB argb;
    };
    const Case cases[] = {
        {"clientFillBrush", Resources().clientFill.Get(), 0xFFF8F6F6},
        {"textShadowBrush", Resources().textShadow.Get(), 0x5A000000},
        {"textBrush", Resources().text.Get(), 0xFFFFFFFF},
        {"skinBrush (default colour)", Resources().skinBrush.Get(), 0xFF0EB3D2},
    };
    for (const Case& c : cases) {
        // ASSERT returns from the whole test, so a null brush stops the cases after it from being
        // checked.
        ASSERT_NE(c.brush, nullptr) << c.name;
        EXPECT_EQ(FillColour(c.brush), c.argb) << c.name;
    }
    LOGBRUSH control{};
    // GetObjectW returns the number of bytes it wrote, so the full LOGBRUSH size shows the handle
    // is a brush.
    ASSERT_EQ(GetObjectW(Resources().controlColor.Get(), sizeof control, &control), static_cast<int>(sizeof control));
    // A COLORREF is 0x00BBGGRR, so 0xF6F6F8 is red F8, green F6, blue F6: the same colour as the
    // ARGB 0xFFF8F6F6 of the client fill.
    EXPECT_EQ(control.lbColor, 0xF6F6F8u);
}

TEST(RenderResources, BorderPenIsTranslucentBlackOnePixel) {
    ASSERT_NE(Resources().border.Get(), nullptr);
    Gdiplus::ARGB argb = 0;
    Gdiplus::REAL width = 0;
    GdipGetPenColor(Resources().border.Get(), &argb);
    GdipGetPenWidth(Resources().border.Get(), &width);
    EXPECT_EQ(argb, 0x96000000u);
    EXPECT_FLOAT_EQ(width, 1.0f);
}

TEST(RenderResources, FontsAreTwelvePixelSong) {
    struct Case {
        const char* name;
        GpFont* font;
        INT style;
    };
    for (const Case& c : {Case{"boldFont", Resources().bold.Get(), Gdiplus::FontStyleBold},
                          Case{"regularFont", Resources().regular.Get(), Gdiplus::FontStyleRegular}}) {
        ASSERT_NE(c.font, nullptr) << c.name;
        Gdiplus::REAL size = 0;
        // UnitWorld and -1 start away from the expected values, so a getter that writes nothing
        // fails the checks.
        Gdiplus::Unit unit = Gdiplus::UnitWorld;
        INT style = -1;
        GdipGetFontSize(c.font, &size);
        GdipGetFontUnit(c.font, &unit);
        GdipGetFontStyle(c.font, &style);
        EXPECT_FLOAT_EQ(size, 12.0f) << c.name;
        EXPECT_EQ(unit, Gdiplus::UnitPixel) << c.name;
        EXPECT_EQ(style, c.style) << c.name;
    }
}

TEST(RenderResources, FormatsAlignAsNamed) {
    struct Case {
        const char* name;
        GpStringFormat* format;
        Gdiplus::StringAlignment align;
    };
    for (const Case& c : {Case{"centeredFormat", Resources().centered.Get(), Gdiplus::StringAlignmentCenter},
                          Case{"leftFormat", Resources().left.Get(), Gdiplus::StringAlignmentNear}}) {
        ASSERT_NE(c.format, nullptr) << c.name;
        Gdiplus::StringAlignment align{};
        Gdiplus::StringAlignment lineAlign{};
        GdipGetStringFormatAlign(c.format, &align);
        GdipGetStringFormatLineAlign(c.format, &lineAlign);
        EXPECT_EQ(align, c.align) << c.name;
        // Both formats centre text vertically; only the horizontal alignment differs between them.
        EXPECT_EQ(lineAlign, Gdiplus::StringAlignmentCenter) << c.name;
    }
}

TEST(RenderResources, SheetAndIconsAreLoaded) {
    ASSERT_NE(Resources().sheet.Get(), nullptr);
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(Resources().sheet.Get(), &width);
    GdipGetImageHeight(Resources().sheet.Get(), &height);
    // At 1x the sheet is 205 wide with 260 rows, which keeps reference rows below the cells.
    EXPECT_EQ(width, 205u);
    EXPECT_EQ(height, 260u);
    EXPECT_NE(Resources().programIcon, nullptr);

    ASSERT_NE(Resources().defaultPageIcon, nullptr);
    // IconBitmapSize gives {0, 0} for an icon with no colour bitmap, so a missing bitmap fails
    // both checks.
    const SIZE size = render_test::IconBitmapSize(Resources().defaultPageIcon);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
}

}  // namespace
