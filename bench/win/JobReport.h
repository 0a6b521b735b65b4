#pragma once
// What the Windows benchmarks that run one job a call share: the command line as the system gives it
// (UTF-16, so that any path or text survives), and the job's report on the standard error, which
// bench/run reads: the seconds from the start of the job to its end, taken inside the program so that
// Wine's start-up and ending are left out, and the process's peak memory.

#include "bench/win/Clock.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

// The arguments after the program's name.
inline std::vector<std::u16string> WideArguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::u16string> arguments;
    for (int i = 1; words && i < count; ++i)
        arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
    if (words) LocalFree(words);
    return arguments;
}

// "inside: SECONDS s, peak working set KIB KiB, peak private KIB KiB": the working set counts every
// page the process touched, the system's and (under Wine) Wine's own libraries among them; the
// private bytes are what the program itself allocated, its heap and stacks.
inline void ReportJob(double seconds) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::fprintf(stderr, "inside: %.3f s, peak working set %llu KiB, peak private %llu KiB\n", seconds,
                 static_cast<unsigned long long>(counters.PeakWorkingSetSize >> 10),
                 static_cast<unsigned long long>(counters.PeakPagefileUsage >> 10));
}
