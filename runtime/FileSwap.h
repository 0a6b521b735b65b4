#pragma once
// Putting a rewritten file in the place of the original, the way each system does it safely.
//
// On Windows, ReplaceFileW swaps the new file in with a backup name for the original: it keeps the
// original's ACL, owner, named streams, compression or encryption, short name and creation time, and
// its failure codes say where the original is, so that it is never lost. The previous version then
// goes to the Recycle Bin, from where the user can take it back (when that fails, or when the user
// asked for it, it is deleted).
// Natively (tests and benchmark) the new file takes the original's mode and replaces it by a rename,
// and the folder is flushed so that the rename survives a crash.

#include "runtime/StreamFile.h"

#include <filesystem>

// False (with *error) when the file cannot be replaced now: it is read-only or a folder, or another
// program holds it open without letting others change it.
bool CanReplaceFile(const std::filesystem::path& path, SystemError* error);

struct FileSwap {
    enum class Status {
        Replaced,       // path holds the new file; the replacement's name is gone
        OriginalKept,   // path holds the original, whole; the replacement is deleted
        OriginalMoved,  // the swap stopped halfway and the original could not be moved back: it is
                        // whole under movedTo, and path may be missing
    } status = Status::OriginalKept;
    // Where the previous version went once the new file is in place: to the Recycle Bin, deleted when
    // that failed, or left under movedTo when even the deletion failed.
    enum class Previous { Recycled, Deleted, Left } previous = Previous::Recycled;
    SystemError error = 0;
    std::filesystem::path movedTo;
};

// What becomes of the original once the new file has taken its place (Windows; natively the rename
// lets it go).
enum class PreviousVersion { Recycled, Deleted };

// Puts the finished (flushed and closed) file at replacement, in the same folder, in path's place.
FileSwap SwapInReplacement(const std::filesystem::path& path, const std::filesystem::path& replacement,
                           PreviousVersion previous = PreviousVersion::Recycled);
