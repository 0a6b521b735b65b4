#pragma once
// What the Windows benchmarks that run one job a call share: the command line as the system gives it
// (UTF-16, so that any path or text survives), and the job's report on the standard error, which
// bench/run reads: the seconds from the start of the job to its end, taken inside the program so that
// Wine's start-up and ending are left out, and the process's peak memory.

#include "bench/win/Clock.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <vector>

// The C library's own split of the wide command line. CommandLineToArgvW would do the same, but it
// lives in shell32, whose load (with what it loads in turn) costs a Wine process about 6 MiB of its
// peak memory: more than the jobs measured here allocate.
extern "C" int __wgetmainargs(int* count, wchar_t*** words, wchar_t*** environment, int expand,
                              void* startup);

// The arguments after the program's name.
inline std::vector<std::u16string> WideArguments() {
    int count = 0;
    wchar_t** words = nullptr;
    wchar_t** environment = nullptr;
    int startup = 0;
    std::vector<std::u16string> arguments;
    if (__wgetmainargs(&count, &words, &environment, 0, &startup) < 0 || !words) return arguments;
    for (int i = 1; i < count; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(words[i]));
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
