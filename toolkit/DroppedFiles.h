#pragma once
// Files dropped on a window from the shell.

#include "runtime/ByteText.h"

#include <windows.h>

#include <functional>

// Releases the drop and hands its first path, as GBK, and the number of paths to the handler. Nothing
// is handed on when there is no handler, no path, or the first path has no GBK form (the user is told).
void DeliverDroppedFiles(HDROP drop, const std::function<void(const ByteText& first, size_t count)>& handler);
