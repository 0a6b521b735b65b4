#pragma once
// Files dropped on a window from the shell.

#include <string>

#include <windows.h>

#include <functional>

// Releases the drop and hands its first path, as GBK, and the number of paths to the handler. Nothing
// is handed on when there is no handler, no path, or the first path has no GBK form (the user is told).
void DeliverDroppedFiles(HDROP drop, const std::function<void(const std::wstring& first, size_t count)>& handler);
