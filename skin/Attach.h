#pragma once
// Taking a top-level window under the engine's control, and the per-window operations that change how
// it was attached.

#include "skin/Optional.h"
#include "skin/ClickHandler.h"

#include <windows.h>

#include <cstdint>
#include <string>

bool Attach(HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight, Optional<bool> minimizeBox,
            Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
            Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
void SetStatusText(HWND hWnd, const std::wstring& text);
bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
void SetHelpClickHandler(HWND hWnd, ClickHandler routine);
void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine);
