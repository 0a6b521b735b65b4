#include "toolkit/Startup.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

void InitializeToolkit() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The GUI thread is a single-threaded apartment for the whole run: screen readers get the
    // windows' accessibility objects marshalled through it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
}
