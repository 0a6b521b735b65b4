#pragma once
// Fonts of the controls.

#include "runtime/ScopedWin32.h"
#include "toolkit/WindowDefinition.h"

// A font as a control row describes it; empty when the row names no face (the default GUI font
// then applies).
OwnedFont CreateSpecifiedFont(const FontSpec& wanted);

HFONT DefaultGuiFont();
