/*
 * Finds the DPI a window is laid out for: the window's own DPI where user32 exports
 * GetDpiForWindow, else the screen's horizontal DPI.
 */
#include "runtime/DisplayDpiWin32.h"

#include "runtime/DisplayScale.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// Windows 10 1607 and later; looked up by name, since the program also runs on Windows 7.
GetDpiForWindowFunction GetDpiForWindowEntry() {
    // The function-local static looks the entry up once; it stays null where user32 lacks the
    // export.
    static const auto entry = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return entry;
}

}  // namespace

int32_t SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // A reading of 0 or less falls back to kDesignDpi, 96.
    return dpi > 0 ? dpi : kDesignDpi;
}

int32_t WindowDpi(HWND hWnd) {
    if (const GetDpiForWindowFunction entry = GetDpiForWindowEntry(); entry && hWnd) {
        // A null window or a result of 0 falls through to the system DPI.
        if (const UINT dpi = entry(hWnd); dpi > 0) {
            return static_cast<int32_t>(dpi);
        }
    }
    return SystemDpi();
}
