#pragma once
// The Recycle Bin, through the shell's file operation, so that the user can take back what the program
// moved there.

#include <filesystem>
#include <vector>

// Moves the files to the Recycle Bin in one operation, without any question, progress or error shown.
// False when the shell reports a failure or the fault seam fails the call; some files may have gone
// even then, so a caller that must know looks for each one afterwards. Relative names are made full
// here: the shell would take them from the current folder of whichever thread it works on. The shell
// takes no path longer than MAX_PATH and no \\?\ form: a list holding such a path is refused whole,
// before anything moves, so that the caller deletes or keeps those files as it does any the Recycle
// Bin did not take.
bool MoveToRecycleBin(const std::vector<std::filesystem::path>& paths);
