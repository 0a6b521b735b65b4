#pragma once
// One point that every file call of the split and the replace passes on Windows, so that a test can
// make any one of them fail with the error a real disk would give (full, denied, shared, faulty) and
// check that nothing of the user's is lost. Unarmed, a call costs one relaxed load of a flag; only a
// test arms it, so no input the program reads can reach it. It is compiled into the program too, so
// that what the tests break is the code the user runs. Natively only the reads and writes of streamed
// files pass it, so that the native tests can fail them too.

#include "runtime/StreamFile.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

enum class FileCall {
    Open,    // a file opened for reading or for its identity (CreateFileW, OPEN_EXISTING)
    Read,    // a read or a move of the reading position
    Create,  // a file created for writing
    Write,
    Flush,
    Close,    // the close of a file being written
    Replace,  // ReplaceFileW
    Recycle,  // the move to the Recycle Bin
    Delete,
    Move,  // a rename (MoveFileExW)
};

// Fails the nth call (1-based) of kind call, or of any kind when call is empty, with error.
struct FileFaultRule {
    std::optional<FileCall> call;
    int64_t nth = 0;
    SystemError error = 0;
};

namespace file_fault_detail {
inline std::atomic<bool> armed{false};
SystemError Decide(FileCall call);
}  // namespace file_fault_detail

// The error the call is to fail with, 0 when it is to be made. Every file call of the split and the
// replace asks this first.
inline SystemError InjectedFault(FileCall call) {
    if (!file_fault_detail::armed.load(std::memory_order_relaxed)) return 0;
    return file_fault_detail::Decide(call);
}

// Starts counting the calls afresh and arms the rules (none: calls are only counted). Arm and read
// the record only while no split or replace runs.
void ArmFileFaults(std::vector<FileFaultRule> rules);
void DisarmFileFaults();
// Called, while armed, before each call is decided, with its kind and its number among all the calls
// (1-based); nullptr stops it. The kill test stops a process here, at a chosen call.
using FileCallWatcher = void (*)(FileCall call, int64_t n);
void WatchFileCalls(FileCallWatcher watcher);
// The kinds of the calls made since ArmFileFaults, in order, the failed ones included.
std::vector<FileCall> FileCallsMade();
const char* FileCallName(FileCall call);
