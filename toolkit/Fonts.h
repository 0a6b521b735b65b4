#pragma once
// Fonts of the controls.

#include "runtime/DisplayScale.h"
#include "runtime/ScopedWin32.h"
#include "toolkit/WindowDefinition.h"

// A font as a control row describes it, its height scaled to the DPI; empty when the row names no face
// (the default GUI font then applies).
OwnedFont CreateSpecifiedFont(const FontSpec& wanted, int dpi = kDesignDpi);

HFONT DefaultGuiFont();

// The default GUI font at a DPI: the stock font itself at 96 DPI, else the same face at the stock
// font's 96-DPI height scaled. Made once per DPI and kept for the life of the process.
HFONT GuiFontFor(int dpi);
