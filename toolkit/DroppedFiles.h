#pragma once
// Files dropped on a window from the shell.

#include <string>

#include <windows.h>

#include <functional>
#include <vector>

// Releases the drop and hands its paths, in the order given, to the handler. Nothing is handed on when
// there is no handler or no path.
void DeliverDroppedFiles(HDROP drop, const std::function<void(const std::vector<std::wstring>& paths)>& handler);
