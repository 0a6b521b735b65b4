#pragma once
// The values the engine keeps on each skinned window, as window properties. Each holds a handle-sized
// integer; a property that was never set reads as 0.

#include "skin/Records.h"

#include <windows.h>

#include <cstdint>

namespace prop {
inline constexpr wchar_t WndProc[] = L"Orvane_WndProc";
inline constexpr wchar_t DUIIndex[] = L"Velkor_DUIIndex";
inline constexpr wchar_t BannerHeight[] = L"Velkor_BannerHeight";
inline constexpr wchar_t StatusHeight[] = L"Velkor_StatusHeight";
inline constexpr wchar_t SizeBox[] = L"Velkor_bSizeBox";
inline constexpr wchar_t MaximizeBox[] = L"Velkor_MaximizeBox";
inline constexpr wchar_t Maximize[] = L"Velkor_Maximize";
inline constexpr wchar_t MinWidth[] = L"Velkor_MinWidth";
inline constexpr wchar_t MinHeight[] = L"Velkor_MinHeight";
inline constexpr wchar_t HelpClick[] = L"Velkor_Event_HelpClick";
inline constexpr wchar_t MainMenuClick[] = L"Velkor_Event_MainMenuClick";
inline constexpr wchar_t Minimize[] = L"Velkor_bMinimize";
inline constexpr wchar_t Tracking[] = L"Velkor_bTracking";
inline constexpr wchar_t ChildWindow[] = L"Velkor_hWndChild";
inline constexpr wchar_t CacheDC[] = L"VelkorCacheDC";
inline constexpr wchar_t CacheBitmap[] = L"VelkorCacheBitmap";
inline constexpr wchar_t CacheOldBitmap[] = L"VelkorCacheOldBitmap";
inline constexpr wchar_t BackDC[] = L"VelkorBackDC";
inline constexpr wchar_t BackBitmap[] = L"VelkorBackBitmap";
inline constexpr wchar_t BackOldBitmap[] = L"VelkorBackOldBitmap";
inline constexpr wchar_t Width[] = L"Velkor_nWidth";
inline constexpr wchar_t Height[] = L"Velkor_nHeight";
inline constexpr wchar_t ToolTip[] = L"Velkor_hToolTip";
// The DPI the frame is laid out for; absent on a window never attached, which is laid out at 96 DPI.
inline constexpr wchar_t Dpi[] = L"Velkor_Dpi";

// Every property above, for removing them all when a window goes away.
inline constexpr const wchar_t* All[] = {
    WndProc,        DUIIndex,  BannerHeight,  StatusHeight,  SizeBox,  MaximizeBox, Maximize, MinWidth,
    MinHeight,      HelpClick, MainMenuClick, Minimize,      Tracking, ChildWindow, CacheDC,  CacheBitmap,
    CacheOldBitmap, BackDC,    BackBitmap,    BackOldBitmap, Width,    Height,      ToolTip,  Dpi,
};
}  // namespace prop

inline intptr_t GetWindowValue(HWND hWnd, const wchar_t* name) {
    return reinterpret_cast<intptr_t>(GetPropW(hWnd, name));
}

inline void SetWindowValue(HWND hWnd, const wchar_t* name, intptr_t value) {
    SetPropW(hWnd, name, reinterpret_cast<HANDLE>(value));
}

// The skinned-window check: the window's record when its Velkor_DUIIndex lies in 1..windowCount,
// else null (the window is not skinned and per-window operations leave it alone).
inline SkinnedWindow* SkinnedRecord(HWND hWnd) {
    return RecordAt(static_cast<int32_t>(GetWindowValue(hWnd, prop::DUIIndex)));
}
