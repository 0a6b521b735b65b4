// Start-up: the skin engine and its resources, the application (which reads the settings remembered for
// the user and shows the main window), a file named on the command line, and the message loop; then
// everything released again, the application first and the skin engine last.
#include "app/App.h"
#include "skin/SkinEngine.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/Startup.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitializeToolkit();
    SkinEngine engine;
    StartSkinEngine();
    RegistrySettingsStore store(HKEY_CURRENT_USER, kSettingsKey);
    App app(engine, &store);
    if (!app.Start()) return 1;
    app.OpenCommandLineFile(GetCommandLineW());
    RunMessageLoop();
    return 0;
}
