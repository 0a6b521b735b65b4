#include "app/RememberedSettings.h"

#include "app/AppState.h"
#include "skin/SkinEngine.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace {

// Where the window goes for a remembered position: the monitor that the window placed there would
// overlap, and on it moved wholly into the work area where it fits. None when no monitor shows any of
// it (the monitor it was on is gone).
std::optional<POINT> VisiblePosition(HWND h, POINT position) {
    RECT window{};
    GetWindowRect(h, &window);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    const RECT placed{position.x, position.y, position.x + width, position.y + height};
    const HMONITOR monitor = MonitorFromRect(&placed, MONITOR_DEFAULTTONULL);
    if (!monitor) return std::nullopt;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
    const RECT& work = info.rcWork;
    return POINT{std::max(work.left, std::min(position.x, work.right - width)),
                 std::max(work.top, std::min(position.y, work.bottom - height))};
}

}  // namespace

void ApplyRememberedSettings() {
    splitPage.分割长度编辑框.SetText(settings.pieceSizeKb);
    splitPage.保存路径编辑框.SetText(settings.outputFolder);

    bool pictureShown = false;
    if (!settings.skinPicture.empty()) {
        pictureShown = engine->SetPictureFromFile(settings.skinPicture);
        if (!pictureShown) {
            settings.skinPicture = std::wstring();
            RememberSettings();
        }
    }
    if (settings.skinColor) {
        skinPage.颜色选择器1.SetColor(*settings.skinColor);
        if (!pictureShown) engine->SetSkinColor(*settings.skinColor);
    }

    const HWND h = GetWindowHandle(mainWindow);
    if (settings.windowPosition) {
        if (const std::optional<POINT> position = VisiblePosition(h, *settings.windowPosition))
            SetWindowPos(h, nullptr, position->x, position->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void RememberWindowPosition() {
    const HWND h = GetWindowHandle(mainWindow);
    if (!h || IsZoomed(h) || IsIconic(h)) return;
    RECT window{};
    GetWindowRect(h, &window);
    settings.windowPosition = POINT{window.left, window.top};
    RememberSettings();
}
