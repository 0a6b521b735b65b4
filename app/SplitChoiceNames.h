#pragma once
// The names of the split modes and of the ways pieces are named, as the main menu and the split's
// messages show them.

#include <string>
#include "runtime/Split.h"

std::wstring SplitModeName(SplitMode mode);
std::wstring PieceNamingName(PieceNaming naming);
std::wstring SizeUnitName(SizeUnit unit);
std::wstring OutputEncodingMenuName(OutputEncoding encoding);

// Whether the mode cuts at chapter headings: only then can pieces be named by their headings.
bool IsChapterMode(SplitMode mode);
