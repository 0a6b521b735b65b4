#include "app/AppState.h"

#include "runtime/FileOps.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"

SkinEngine* engine = nullptr;
ByteText replaceFilePath;
int32_t splitFileNumber = 0;
ByteText splitText;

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
    if (engine) {
        engine->Destroy();
        delete engine;
        engine = nullptr;
    }
    replaceFilePath = ByteText();
    splitText = ByteText();
    ReleaseWindowTable();
}
