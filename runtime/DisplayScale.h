#pragma once
// Every layout figure of the program is written for a 96-DPI display. This is the one place where a
// figure becomes pixels at another DPI: figure x DPI / 96, rounded to the nearest pixel with halves
// away from zero (so that a LOGFONT height of -37 scales exactly as 37 does).

#include <cstdint>

inline constexpr int32_t kDesignDpi = 96;

// A DPI of 0 or less is unknown and reads as the design DPI.
constexpr int32_t ScaleFigure(int32_t figure, int32_t dpi) {
    if (dpi <= 0) {
        dpi = kDesignDpi;
    }
    const int64_t product = static_cast<int64_t>(figure) * dpi;
    constexpr int64_t half = kDesignDpi / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / kDesignDpi : -((-product + half) / kDesignDpi));
}

// The scales the artwork is drawn at, as DPIs: 1x, 1.5x and 2x.
inline constexpr int32_t kArtworkDpis[] = {96, 144, 192};

// The artwork scale nearest to a DPI. Halfway between two, the larger wins: shrinking a cell a little
// blurs less than stretching one.
constexpr int32_t NearestArtworkDpi(int32_t dpi) {
    int32_t best = kArtworkDpis[0];
    for (int32_t candidate : kArtworkDpis) {
        const int32_t distance = candidate > dpi ? candidate - dpi : dpi - candidate;
        const int32_t bestDistance = best > dpi ? best - dpi : dpi - best;
        if (distance <= bestDistance) {
            best = candidate;
        }
    }
    return best;
}
