#pragma once
// Assertions of what the code relies on: a control that was created, an index in range, a handle that
// exists. INVARIANT(condition) is the condition's value. When it is false and failures are fatal, the
// file, line and condition go to stderr and the process aborts, so that the fault cannot pass unseen;
// otherwise it is just false, and the code goes on with its safe fallback:
//
//     if (!INVARIANT(cache != nullptr)) return;
//
// Failures are fatal by default in debug builds. The test programs link the same release libraries as
// the program, so they turn failures fatal for themselves with SetInvariantFailuresFatal(true).

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace invariant {

#ifdef NDEBUG
inline constexpr bool kFatalByDefault = false;
#else
inline constexpr bool kFatalByDefault = true;
#endif

// One flag for the whole process, whichever library asks.
inline std::atomic<bool>& FatalFlag() {
    static std::atomic<bool> fatal{kFatalByDefault};
    return fatal;
}

// Returns false for the caller's fallback, unless failures are fatal.
[[gnu::cold]] inline bool Fail(const char* condition, const char* file, int line) {
    if (!FatalFlag().load()) return false;
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace invariant

inline void SetInvariantFailuresFatal(bool fatal) { invariant::FatalFlag().store(fatal); }

#define INVARIANT(condition) (static_cast<bool>(condition) || ::invariant::Fail(#condition, __FILE__, __LINE__))
