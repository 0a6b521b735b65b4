// Start-up: the skin engine and its table, the engine's resources, the application (which reads the
// settings remembered for the user and shows the main window), a file named on the command line, and the
// message loop; then everything released again, the application first and the skin engine's table last.
#include "app/App.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"
#include "toolkit/MessageLoop.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/Startup.h"

#include <windows.h>

namespace {

// The skin engine instance and its window table for the run.
class SkinEngineInstance {
public:
    SkinEngineInstance() : engine_(NewSkinEngine()) {
        CreateWindowTable();
        StartSkinEngine();
    }
    ~SkinEngineInstance() {
        engine_->Destroy();
        delete engine_;
        ReleaseWindowTable();
    }
    SkinEngineInstance(const SkinEngineInstance&) = delete;
    SkinEngineInstance& operator=(const SkinEngineInstance&) = delete;
    SkinEngine& Engine() { return *engine_; }

private:
    SkinEngine* engine_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    InitializeToolkit();
    SkinEngineInstance skin;
    RegistrySettingsStore store(HKEY_CURRENT_USER, kSettingsKey);
    App app(skin.Engine(), &store);
    if (!app.Start()) return 1;
    app.OpenCommandLineFile(GetCommandLineW());
    RunMessageLoop();
    return 0;
}
