#pragma once
// The few Win32 types that the portable records hold. On Windows they are the real ones; natively
// they are stand-ins of the same shape, so the records build and are tested on any host.

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>
struct HWND__;
using HWND = HWND__*;
struct HICON__;
using HICON = HICON__*;
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
#endif
