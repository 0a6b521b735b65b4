#pragma once
// What an interrupted replace or split leaves behind, found by the names the program gives such files
// (Windows only: the names the swap and the pieces use there), so that the user can be told what
// each one is and decide: nothing of it is ever removed without asking.
//
// A replace writes its new version as "长篇.txt.1.tmp" (the first free number) beside "长篇.txt", and
// while the new version takes its place the original is "长篇（替换前）.txt" (or "（替换前2）" and so on)
// for a moment, on its way to the Recycle Bin. A split writes each piece as "长篇_01.txt.tmp" and
// renames it when whole.

#include "runtime/StreamFile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The new version of path while a replace writes it: path + "." + n + ".tmp".
std::filesystem::path ReplacementNameOf(const std::filesystem::path& path, int64_t n);
// The original of path while a replace swaps it: "长篇（替换前）.txt" for n = 1, "长篇（替换前2）.txt" for 2.
std::filesystem::path BackupNameOf(const std::filesystem::path& path, int64_t n);

struct Leftover {
    enum class Kind {
        Replacement,  // the new version of an unfinished replace: a part of it, or whole but never swapped in
        Backup,       // the original of a replace, whole, left under its backup name
        Piece,        // a piece of a split, unfinished
    } kind = Kind::Replacement;
    std::filesystem::path path;
    // The file it was made for: the file replaced, or the piece. A Backup whose file is missing can
    // take that name back (RestoreBackup).
    std::filesystem::path madeFor;
    bool madeForExists = true;
};

// What interrupted replaces of file left beside it. When file itself is a backup whose original is
// missing, that backup is among them.
std::vector<Leftover> FindReplaceLeftovers(const std::filesystem::path& file);
// The unfinished pieces of splits under name in folder.
std::vector<Leftover> FindSplitLeftovers(const std::filesystem::path& folder, const std::u16string& name);
// Gives a backup its file's name back; false (with *error) when a file of that name has come back
// meanwhile or the rename fails.
bool RestoreBackup(const Leftover& backup, SystemError* error);
