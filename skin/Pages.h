#pragma once
// Pages of a skinned window: a tab in the banner plus a window of the application, shown one at a time
// in the panel between the banner and the status strip.

#include "runtime/ByteBuffer.h"
#include "skin/Optional.h"

#include <windows.h>

#include <cstdint>
#include <string>

bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage);
bool SelectPage(HWND hWnd, const std::wstring& name);
void SwitchPage(HWND hWnd, int32_t index);
// Fits the shown page to the panel, its controls in the middle of a panel larger than the one it was
// added to.
void PlacePageWindow(HWND hWnd);
// Puts every page's controls back where the page placed them, before the pages lay them out again for
// another DPI; PlacePageWindow centres them again.
void UncentrePageContents(HWND hWnd);
