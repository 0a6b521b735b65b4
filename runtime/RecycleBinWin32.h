#pragma once
// The Recycle Bin, through the shell's file operation, so that the user can take back what the program
// moved there.

#include <string>
#include <vector>

// Moves the files to the Recycle Bin in one operation, without any question, progress or error shown.
// False when the shell reports a failure or the fault seam fails the call; some files may have gone
// even then, so a caller that must know looks for each one afterwards. Relative names are made full
// here: the shell would take them from the current folder of whichever thread it works on.
bool MoveToRecycleBin(const std::vector<std::wstring>& paths);
