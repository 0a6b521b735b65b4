#pragma once
// Counts of the process's GUI objects, for tests that look for leaks. GetGuiResources answers where the
// system counts; Wine's answers 0 for both kinds, so each count has a second way that works there.

#include <windows.h>
#include <winternl.h>

// The process's GDI objects, as GetGuiResources counts them. Where it answers 0 (Wine), the objects
// are counted in the process's GDI handle table, which the PEB points to (at 0xF8 on x64) and whose
// 24-byte entries carry the object type at byte 14, 0 for a free entry.
inline DWORD GdiObjectCount() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return count;
    using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return 0;
    const auto* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + 0xF8);
    if (!table) return 0;
    DWORD count = 0;
    for (size_t entry = 0; entry < 0x10000; ++entry) {
        if (table[entry * 24 + 14]) ++count;
    }
    return count;
}

namespace gui_objects {

struct WindowTally {
    DWORD process = GetCurrentProcessId();
    DWORD count = 0;
};

inline BOOL CALLBACK CountChild(HWND, LPARAM tally) {
    ++reinterpret_cast<WindowTally*>(tally)->count;
    return TRUE;
}

// A window of this process and all its descendants.
inline BOOL CALLBACK CountTree(HWND hWnd, LPARAM tally) {
    DWORD process = 0;
    GetWindowThreadProcessId(hWnd, &process);
    if (process == reinterpret_cast<WindowTally*>(tally)->process) {
        CountChild(hWnd, tally);
        EnumChildWindows(hWnd, CountChild, tally);
    }
    return TRUE;
}

}  // namespace gui_objects

// The windows of this process, the USER objects that can be enumerated everywhere: the top-level
// windows of all its threads, its message-only windows, and every descendant of either.
inline DWORD ProcessWindowCount() {
    gui_objects::WindowTally tally;
    const auto data = reinterpret_cast<LPARAM>(&tally);
    EnumWindows(gui_objects::CountTree, data);
    // Message-only windows are no top-level windows of the desktop: EnumWindows does not see them.
    for (HWND hWnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); hWnd;
         hWnd = FindWindowExW(HWND_MESSAGE, hWnd, nullptr, nullptr)) {
        gui_objects::CountTree(hWnd, data);
    }
    return tally.count;
}

// The process's USER objects as GetGuiResources counts them; 0 where the system does not count them
// (Wine), and ProcessWindowCount is then the measure.
inline DWORD UserObjectCount() { return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS); }
