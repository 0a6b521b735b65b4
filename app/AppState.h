#pragma once
// The application's globals, one of each for the whole run, and the exit routine that releases them.

#include "app/MainWindow.h"
#include "app/ReplacePage.h"
#include "app/Settings.h"
#include "app/SkinPage.h"
#include "app/SplitPage.h"
#include <string>

class SkinEngine;
class SettingsStore;

// The one skin engine instance; made at start-up, released by CleanUpAtExit.
extern SkinEngine* engine;
// The path of the file opened on ReplacePage; empty until one is opened.
extern std::wstring replaceFilePath;

// What is remembered between runs, as read at start and changed since.
extern AppSettings settings;
// Where settings are kept; null (the tests' default) keeps them for this run only.
extern SettingsStore* settingsStore;
// Writes settings to settingsStore, when there is one. Called whenever a remembered choice changes.
void RememberSettings();

// The program's four windows.
extern MainWindow mainWindow;
extern SplitPage splitPage;
extern ReplacePage replacePage;
extern SkinPage skinPage;

// Releases the engine instance, the texts above and the skin engine's window table. Runs once: later
// calls do nothing.
void CleanUpAtExit();
