#pragma once
// The fault seam as the Win32 file calls use it: a fault becomes the thread's last error, as a
// failing call would leave it, so the code after the call is the same for both.

#include "runtime/FileFault.h"

#include <windows.h>

// True (with the fault as the last error) when the call is to fail rather than be made.
inline bool Faulted(FileCall call) {
    const SystemError fault = InjectedFault(call);
    if (fault != 0) SetLastError(fault);
    return fault != 0;
}
