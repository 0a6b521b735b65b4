// The kill tests' program: started with --kill-child it is the work to be killed, otherwise the tests.
#include "tests/win/kill/KillChild.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>

int main(int argc, char** argv) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args && count >= 2 && std::wstring(args[1]) == L"--kill-child") {
        // No crash dialog and no error box may keep a child alive that the test meant to end.
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        return RunKillChild(args + 2, count - 2);
    }
    LocalFree(args);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
