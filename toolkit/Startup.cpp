#include "toolkit/Startup.h"

#include <windows.h>
#include <commctrl.h>

void InitializeToolkit() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}
