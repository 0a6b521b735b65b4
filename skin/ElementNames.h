#pragma once
// What a screen reader and a tooltip call an element.

#include "skin/Records.h"

#include <string>

// The caption button's command or the tab's name; empty for anything else.
std::wstring ElementName(const FrameElement& element);
