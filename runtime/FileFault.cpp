/*
 * Records each file call made while armed and decides, by the armed rules, which call fails and
 * with what error. The rules, the record of calls, the counts per kind and the watcher are shared
 * under one mutex by Decide and the functions that arm, disarm, watch and read the record.
 * ArmFileFaults resets the record and the counts before it sets the flag that InjectedFault reads.
 */
#include "runtime/FileFault.h"

#include <mutex>

namespace {

// Only armed runs get here, and the split and the replace each run on one worker thread besides the
// GUI thread: a lock is simple and costs nothing that matters.
std::mutex guard;
std::vector<FileFaultRule> rules;
std::vector<FileCall> made;
// One count per kind, indexed by the kind's value, so Move has to stay the last kind.
int64_t madeOfKind[static_cast<int>(FileCall::Move) + 1] = {};
FileCallWatcher watcher = nullptr;

}  // namespace

SystemError file_fault_detail::Decide(FileCall call) {
    const std::lock_guard<std::mutex> lock(guard);
    made.push_back(call);
    if (watcher) watcher(call, static_cast<int64_t>(made.size()));
    const int64_t ofKind = ++madeOfKind[static_cast<int>(call)];
    for (const FileFaultRule& rule : rules) {
        // A rule with a kind counts only calls of that kind, and gets 0 for other kinds, which no
        // 1-based nth matches; a rule without a kind counts all calls. With the rule {Write, 2},
        // the second write fails, whatever calls came between. The first rule that matches gives
        // the error.
        const int64_t count = rule.call ? (*rule.call == call ? ofKind : 0) : static_cast<int64_t>(made.size());
        if (count == rule.nth) return rule.error;
    }
    return 0;
}

void ArmFileFaults(std::vector<FileFaultRule> armedRules) {
    const std::lock_guard<std::mutex> lock(guard);
    rules = std::move(armedRules);
    made.clear();
    for (int64_t& count : madeOfKind) count = 0;
    // The flag is set last, under the lock, so a Decide that follows sees the new rules and
    // counts.
    file_fault_detail::armed.store(true, std::memory_order_relaxed);
}

void DisarmFileFaults() {
    const std::lock_guard<std::mutex> lock(guard);
    file_fault_detail::armed.store(false, std::memory_order_relaxed);
    // The record is kept, so FileCallsMade can still read it after disarming.
    rules.clear();
}

void WatchFileCalls(FileCallWatcher watching) {
    const std::lock_guard<std::mutex> lock(guard);
    watcher = watching;
}

std::vector<FileCall> FileCallsMade() {
    const std::lock_guard<std::mutex> lock(guard);
    return made;
}

const char* FileCallName(FileCall call) {
    switch (call) {
    case FileCall::Open:
        return "open";
    case FileCall::Read:
        return "read";
    case FileCall::Create:
        return "create";
    case FileCall::Write:
        return "write";
    case FileCall::Flush:
        return "flush";
    case FileCall::Close:
        return "close";
    case FileCall::Replace:
        return "replace";
    case FileCall::Recycle:
        return "recycle";
    case FileCall::Delete:
        return "delete";
    case FileCall::Move:
        return "move";
    }
    return "?";
}
