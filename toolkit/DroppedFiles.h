#pragma once
// Files dropped on a window from the shell.

#include <string>

#include <windows.h>

#include <functional>

// Releases the drop and hands its first path and the number of paths to the handler. Nothing is handed
// on when there is no handler or no path.
void DeliverDroppedFiles(HDROP drop, const std::function<void(const std::wstring& first, size_t count)>& handler);
