#pragma once
// MainWindow, the start window: no caption and no frame of its own, since the skin engine draws them,
// and the three pages hosted in it. What it does when created, dropped on or clicked is given by its
// owner.

#include "toolkit/Window.h"

#include <cstddef>
#include <functional>
#include <string>

class MainWindow : public Window {
public:
    WindowDefinition Definition() override;

    std::function<void()> onCreated;
    std::function<void(const std::vector<std::wstring>& paths)> onFilesDropped;
    // The caption buttons drawn by the skin engine: the main menu and help.
    std::function<void()> onMainMenuClick;
    std::function<void()> onHelpClick;
    // Ctrl+L anywhere in the window: the chapter list.
    std::function<void()> onChapterListKey;

    // The skin engine's click routines for the caption buttons of a main window, hWnd.
    static void MainMenuClicked(HWND hWnd);
    static void HelpClicked(HWND hWnd);
};

// The texts of the main window.
std::wstring StatusText();
std::wstring HelpMessage();
