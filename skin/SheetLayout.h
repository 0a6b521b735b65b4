#pragma once
// Where each piece of artwork lies on the skin sheet (in sheet pixels).

#include <cstdint>

namespace sheet {

struct Cell {
    int32_t x, y, width, height;
};

inline constexpr Cell kGloss{0, 0, 150, 90};
inline constexpr Cell kStatusStrip{180, 0, 20, 26};
inline constexpr Cell kResizeGrip{180, 26, 12, 12};

// The three frame cells share a row; the normal one is the source of the window border.
inline constexpr int32_t kFrameRow = 90;
inline constexpr int32_t kFrameNormalX = 0;
inline constexpr int32_t kFrameHoverX = 60;
inline constexpr int32_t kFramePressedX = 120;
inline constexpr int32_t kFrameWidth = 60;
inline constexpr int32_t kFrameHeight = 52;
// Side of the square border pieces cut from the normal frame cell.
inline constexpr int32_t kBorderPiece = 5;

// Caption-button faces: one row per state, one column per button kind.
inline constexpr int32_t kButtonRowNormal = 145;
inline constexpr int32_t kButtonRowHover = 165;
inline constexpr int32_t kButtonRowPressed = 185;
inline constexpr int32_t kButtonHeight = 19;

}  // namespace sheet
