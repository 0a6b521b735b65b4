// The work a kill test ends: a replace or a split run in a process of its own, the way the pages run
// them, so that the test can end that process at a chosen file call or after a chosen time.
//
//   win_kill_tests --kill-child replace PATH FIND WITH 0|1
//   win_kill_tests --kill-child split PATH FOLDER NAME PIECE_BYTES
//
// TARNEL_KILL_AT=n (n > 0) stops the process before its nth file call: it sets the event named in
// TARNEL_KILL_EVENT and waits there for the test to end it. TARNEL_KILL_RECORD names a file that
// receives the kinds of the calls made, one a line, when the work ends. The exit code is 0 when the
// work ended well (replaced; every piece written), 2 when it did not, 3 for a command line it does
// not know.
#include "tests/win/kill/KillChild.h"

#include "runtime/FileEncoding.h"
#include "runtime/FileFault.h"
#include "runtime/Replace.h"
#include "runtime/Split.h"
#include "runtime/WideText.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

int64_t killAt = 0;
HANDLE killEvent = nullptr;

void StopHereWhenTold(FileCall, int64_t n) {
    if (n != killAt) return;
    SetEvent(killEvent);
    // The test ends the process now; nothing after this point runs.
    Sleep(INFINITE);
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

bool Replace(wchar_t** args, int count) {
    if (count != 4) return false;
    const ReplaceOutcome outcome = ReplaceInFile({
        .path = args[0],
        .find = Utf16(args[1]),
        .with = Utf16(args[2]),
        .deleteBlankLines = std::wstring(args[3]) == L"1",
    });
    return outcome.status == ReplaceOutcome::Status::Replaced;
}

bool Split(wchar_t** args, int count) {
    if (count != 4) return false;
    const std::filesystem::path source = args[0];
    const FileEncoding found = DetectFileEncoding(source);
    if (found.status != FileEncoding::Status::Text) return false;
    SplitPlan plan;
    SystemError error = 0;
    if (!PlanSplit({source, found.detected, found.size}, _wtoi64(args[3]), &plan, &error)) return false;
    const SplitOutcome outcome = WritePieces(plan, args[1], Utf16(args[2]));
    return outcome.end == SplitOutcome::End::Finished && outcome.failed == 0 && outcome.written == plan.count;
}

}  // namespace

int RunKillChild(wchar_t** args, int count) {
    if (count < 1) return 3;
    killAt = _wtoi64(Variable(L"TARNEL_KILL_AT").c_str());
    const std::wstring event = Variable(L"TARNEL_KILL_EVENT");
    if (killAt > 0) killEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str());
    ArmFileFaults({});
    WatchFileCalls(StopHereWhenTold);
    const std::wstring work = args[0];
    int result = 3;
    if (work == L"replace") result = Replace(args + 1, count - 1) ? 0 : 2;
    if (work == L"split") result = Split(args + 1, count - 1) ? 0 : 2;
    WatchFileCalls(nullptr);
    const std::wstring record = Variable(L"TARNEL_KILL_RECORD");
    if (!record.empty()) {
        std::ofstream out{std::filesystem::path(record)};
        for (const FileCall call : FileCallsMade()) out << FileCallName(call) << '\n';
    }
    DisarmFileFaults();
    return result;
}
