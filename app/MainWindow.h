#pragma once
// MainWindow, the start window: no caption and no frame of its own, since the skin engine draws them,
// and the three pages hosted in it.

#include "toolkit/Window.h"

class MainWindow : public Window {
public:
    // Esc stops a running split; closing waits for it to stop first.
    MainWindow();
    WindowDefinition Definition() override;
};

// Frames the main window with the skin engine, loads the three pages and registers their tabs.
void OnMainWindowCreated();
// The caption buttons' handlers: the main menu dropped below its button, and the help message.
void OnMainMenuClick();
void OnHelpClick();

// Shows text in the main window's status strip; empty text puts back the usual StatusText().
void ShowStatus(const std::wstring& text);

// The texts of the main window.
std::wstring StatusText();
std::wstring MainMenuMessage();
std::wstring HelpMessage();
