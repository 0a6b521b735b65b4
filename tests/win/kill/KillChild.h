#pragma once
// The child side of the kill tests (KillChild.cpp says how it is started and told where to stop).

// Runs the work args name (args[0] is "replace" or "split") and returns the process's exit code.
int RunKillChild(wchar_t** args, int count);
