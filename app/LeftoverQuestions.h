#pragma once
// Telling the user what an interrupted replace or split left behind (runtime/Leftovers.h), and doing
// what they choose: a backup whose file is missing can take that name back; the others can go to the
// Recycle Bin. Without a "是" everything stays as it is.

#include "runtime/Leftovers.h"

#include <optional>
#include <string>
#include <vector>

// Asks about the leftovers (nothing when there are none); lineBreak is that of the page's messages.
// The path of a backup the user had restored, if any.
std::optional<std::wstring> OfferLeftovers(const std::vector<Leftover>& leftovers, const wchar_t* lineBreak);
