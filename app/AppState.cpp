/*
 * Defines the program-wide globals declared in the header and the exit routine that tears them
 * down once.
 */
#include "app/AppState.h"

#include "skin/Records.h"
#include "skin/SkinEngine.h"
#include "toolkit/SettingsStore.h"

SkinEngine* engine = nullptr;
std::wstring replaceFilePath;
AppSettings settings;
SettingsStore* settingsStore = nullptr;

void RememberSettings() {
    if (settingsStore) WriteSettings(*settingsStore, settings);
}

MainWindow mainWindow;
SplitPage splitPage;
ReplacePage replacePage;
SkinPage skinPage;

void CleanUpAtExit() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The engine is destroyed, its memory freed, and the pointer nulled, so nothing later uses a
    // freed engine.
    if (engine) {
        engine->Destroy();
        delete engine;
        engine = nullptr;
    }
    replaceFilePath = std::wstring();
    ReleaseWindowTable();
}
