/*
 * Builds the start window's definition and routes each of its events (creation, the Ctrl+L
 * accelerator, dropped files and the two caption-button clicks) to a std::function hook that the
 * owner sets. Each route first checks that its hook is set, so an unset hook makes its event do
 * nothing.
 */
#include "app/MainWindow.h"

#include "toolkit/MessageTarget.h"

std::wstring StatusText() { return L"TarnelTXT切割器，拇指一族必备利器                作者 ：Quenric"; }
std::wstring HelpMessage() { return L"作者 ：Quenric"; }

namespace {

// The command Ctrl+L gives.
constexpr WORD kChapterListCommand = 1;

// dynamic_cast gives null when the handle's target is missing or is not a MainWindow, so the
// static click routines below then do nothing.
MainWindow* MainWindowOf(HWND hWnd) { return dynamic_cast<MainWindow*>(WindowTarget(hWnd)); }

}  // namespace

WindowDefinition MainWindow::Definition() {
    WindowDefinition definition;
    definition.title = L"TarnelTXT分割器 V2.0";
    definition.place = {50, 50, 430, 305};
    definition.border = Border::None;
    // The skin engine finds the caption buttons it is to draw in these styles.
    definition.extraStyle = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    definition.onCreated = [this] {
        if (onCreated) onCreated();
    };
    definition.accelerators = {{FCONTROL | FVIRTKEY, 'L', kChapterListCommand}};
    definition.onAccelerator = [this](WORD command) {
        if (command == kChapterListCommand && onChapterListKey) onChapterListKey();
    };
    definition.onFilesDropped = [this](const std::vector<std::wstring>& paths) {
        if (onFilesDropped) onFilesDropped(paths);
    };
    return definition;
}

void MainWindow::MainMenuClicked(HWND hWnd) {
    if (MainWindow* window = MainWindowOf(hWnd); window && window->onMainMenuClick) window->onMainMenuClick();
}

void MainWindow::HelpClicked(HWND hWnd) {
    if (MainWindow* window = MainWindowOf(hWnd); window && window->onHelpClick) window->onHelpClick();
}
