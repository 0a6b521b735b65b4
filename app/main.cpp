// Start-up: the skin engine and its table, the exit routine, the engine's resources, the settings
// remembered for the user, the main window (whose creation handler loads the pages and puts those
// settings in place), a file named on the command line, and the message loop.
#include "app/AppState.h"
#include "app/IncomingFiles.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/Startup.h"

#include <windows.h>

#include <cstdlib>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitializeToolkit();
    engine = NewSkinEngine();
    CreateWindowTable();
    std::atexit(CleanUpAtExit);
    StartSkinEngine();
    static RegistrySettingsStore store(HKEY_CURRENT_USER, kSettingsKey);
    settingsStore = &store;
    settings = ReadSettings(store);
    LoadWindow(mainWindow);
    // Once the window is up, so that a message about the argument shows over it.
    OpenCommandLineFile(GetCommandLineW());
    RunMessageLoop();
    return 0;
}
