#pragma once
// The application's globals, one of each for the whole run, and the exit routine that releases them.

#include "app/MainWindow.h"
#include "app/ReplacePage.h"
#include "app/SkinPage.h"
#include "app/SplitPage.h"
#include "runtime/ByteText.h"

#include <cstdint>

class SkinEngine;

// The one skin engine instance; made at start-up, released by CleanUpAtExit.
extern SkinEngine* engine;
// The path of the file opened on ReplacePage; empty until one is opened.
extern ByteText replaceFilePath;
// The file number of the file chosen on SplitPage; 0 means no file.
extern int32_t splitFileNumber;
// The text read from that file.
extern ByteText splitText;

// The program's four windows.
extern MainWindow mainWindow;
extern SplitPage splitPage;
extern ReplacePage replacePage;
extern SkinPage skinPage;

// Releases the engine instance, the texts above and the skin engine's window table. Runs once: later
// calls do nothing.
void CleanUpAtExit();
