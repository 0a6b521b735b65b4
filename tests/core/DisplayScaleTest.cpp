// The one scale from 96-DPI layout figures to pixels, and the choice of artwork scale.
#include "runtime/DisplayScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DisplayScaleTest, FiguresScaleToTheNearestPixelWithHalvesAwayFromZero) {
    struct Case {
        int32_t figure;
        int32_t dpi;
        int32_t pixels;
    };
    // Worked by hand: figure x dpi / 96.
    const Case cases[] = {
        {430, 96, 430},  {305, 96, 305},  {430, 120, 538},  // 537.5
        {305, 120, 381},                                    // 381.25
        {430, 144, 645}, {305, 144, 458},                   // 457.5
        {27, 144, 41},                                      // 40.5
        {1, 144, 2},     {1, 120, 1},     {3, 120, 4},      // 1.5, 1.25, 3.75
        {-37, 144, -56}, {-37, 120, -46}, {-11, 192, -22},  // -55.5, -46.25
        {0, 192, 0},     {60, 192, 120},  {45, 168, 79},    // 78.75
        {80, 0, 80},     {80, -5, 80},                      // an unknown DPI is the design DPI
    };
    // Each case prints its figure and DPI on failure. Zero and negative DPI are expected to leave
    // the figure unscaled.
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleFigure(c.figure, c.dpi), c.pixels) << c.figure << " at " << c.dpi;
    }
}

// std::lround rounds halves away from zero, so it is the reference for every figure from -400 to
// 400.
TEST(DisplayScaleTest, AgreesWithRoundingTheExactQuotient) {
    for (int32_t dpi : {96, 108, 120, 144, 168, 192, 240}) {
        for (int32_t figure = -400; figure <= 400; ++figure) {
            // For example, -37 × 144 / 96 = -55.5, which rounds to -56.
            const long exact = std::lround(static_cast<double>(figure) * dpi / 96.0);
            ASSERT_EQ(ScaleFigure(figure, dpi), exact) << figure << " at " << dpi;
        }
    }
}

// 120 lies halfway between 96 and 144 and takes 144, and 168 lies halfway between 144 and 192 and
// takes 192. DPIs below 96 give 96, and DPIs above 192 give 192.
TEST(DisplayScaleTest, ArtworkIsTheNearestScaleAndTheLargerAtATie) {
    struct Case {
        int32_t dpi;
        int32_t artwork;
    };
    const Case cases[] = {
        {72, 96}, {96, 96}, {119, 96}, {120, 144}, {144, 144}, {167, 144}, {168, 192}, {192, 192}, {288, 192},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestArtworkDpi(c.dpi), c.artwork) << c.dpi;
    }
}

}  // namespace
