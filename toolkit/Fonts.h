#pragma once
// Fonts of the controls.

#include "toolkit/ScopedGdi.h"
#include "toolkit/WindowDefinition.h"

// A font from its specification; empty when the specification names no face (the default GUI font
// then applies).
OwnedFont CreateSpecifiedFont(const FontSpec& spec);

HFONT DefaultGuiFont();
