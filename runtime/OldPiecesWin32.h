#pragma once
// The pieces an earlier split left in the folder a split is about to write to, so that the folder ends
// up holding one split: those the new split does not write over go to the Recycle Bin once it has
// ended well.
//
// The folder is listed (name_*.txt), not probed number by number, so that pieces of any count and any
// number width are found, named with their headings or not: a file is a piece when its name is the
// base name (in any case, as Windows compares names), "_", and a tail ReadPieceNameTail accepts, or
// exactly the name the planned split gives one of its own pieces.

#include "runtime/Split.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct OldPiece {
    std::filesystem::path path;
    bool overwritten = false;  // the planned split writes a piece of the same name
};

struct OldPieces {
    std::vector<OldPiece> pieces;  // in the order of their numbers
    // The planned split would write over the file it splits (the piece's path); then it must not go ahead.
    std::filesystem::path overwrittenSource;

    int64_t Count() const { return static_cast<int64_t>(pieces.size()); }
    int64_t OverwrittenCount() const;
    // The pieces the planned split leaves as they are: what goes to the Recycle Bin after it.
    std::vector<std::filesystem::path> NotOverwritten() const;
};

// The old pieces of name in folder, seen against the plan. The file being split is never among those
// not overwritten: it stays where it is.
OldPieces FindOldPieces(const SplitPlan& plan, const std::filesystem::path& folder, const std::u16string& name);

struct PieceRecycling {
    int64_t recycled = 0;
    std::vector<std::filesystem::path> left;  // still in their folder: the Recycle Bin did not take them
};

// Moves the pieces to the Recycle Bin, a batch at a time, and tells which went.
PieceRecycling RecycleOldPieces(const std::vector<std::filesystem::path>& paths);
