// Finding the leftovers of interrupted replaces and splits by listing the folder they would be in.
#include "runtime/Leftovers.h"

#include "runtime/LongPathWin32.h"
#include "runtime/Split.h"
#include "runtime/WideText.h"

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// Names compare as Windows compares them: without case.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool StartsWith(std::wstring_view name, std::wstring_view start) {
    return name.size() >= start.size() && SameName(name.substr(0, start.size()), start);
}

bool EndsWith(std::wstring_view name, std::wstring_view end) {
    return name.size() >= end.size() && SameName(name.substr(name.size() - end.size()), end);
}

bool AllDigits(std::wstring_view text) { return text.find_first_not_of(L"0123456789") == text.npos; }

// Calls take with the name of each file (not folder) in folder whose name begins with start.
void ListFiles(const fs::path& folder, const std::wstring& start, const std::function<void(std::wstring_view)>& take) {
    const std::wstring pattern = Win32Path(folder / (start + L"*"));
    if (pattern.empty()) return;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The pattern matches short 8.3 names too: the long name is checked again in full.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && StartsWith(entry.cFileName, start))
            take(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// The stem and the extension of a file name as BackupNameOf divides them.
std::pair<std::wstring, std::wstring> StemAndExtension(const std::wstring& fileName) {
    // The mark goes in before the extension: the last one in the backup's name is the one put there.
    const std::wstring backup = BackupNameOf(fileName, 1).wstring();
    const size_t mark = backup.rfind(L"（替换前）");
    return {fileName.substr(0, mark), fileName.substr(mark)};
}

// Whether fileName is the backup name of stem + extension: stem, "（替换前", a number other than 1 or
// none, "）", extension.
bool IsBackupName(std::wstring_view fileName, const std::wstring& stem, const std::wstring& extension) {
    const std::wstring open = stem + L"（替换前";
    const std::wstring close = L"）" + extension;
    if (fileName.size() < open.size() + close.size() || !StartsWith(fileName, open) || !EndsWith(fileName, close))
        return false;
    const std::wstring_view number = fileName.substr(open.size(), fileName.size() - open.size() - close.size());
    return AllDigits(number) && number != L"1" && (number.empty() || number[0] != L'0');
}

// The original a backup's name was made from, when fileName is one: "长篇（替换前2）.txt" gives "长篇.txt".
std::wstring OriginalOfBackup(const std::wstring& fileName) {
    const size_t open = fileName.rfind(L"（替换前");
    if (open == std::wstring::npos) return {};
    const size_t close = fileName.find(L"）", open);
    if (close == std::wstring::npos) return {};
    const std::wstring original = fileName.substr(0, open) + fileName.substr(close + 1);
    const auto [stem, extension] = StemAndExtension(original);
    return IsBackupName(fileName, stem, extension) ? original : std::wstring();
}

}  // namespace

std::vector<Leftover> FindReplaceLeftovers(const fs::path& file) {
    std::vector<Leftover> found;
    const fs::path folder = file.parent_path();
    const std::wstring fileName = file.filename().wstring();
    if (fileName.empty()) return found;
    const bool fileExists = PathExists(file);
    const auto [stem, extension] = StemAndExtension(fileName);
    ListFiles(folder, stem, [&](std::wstring_view name) {
        const std::wstring replacementStart = fileName + L".";
        if (StartsWith(name, replacementStart) && EndsWith(name, L".tmp") &&
            name.size() > replacementStart.size() + 4 &&
            AllDigits(name.substr(replacementStart.size(), name.size() - replacementStart.size() - 4))) {
            found.push_back({Leftover::Kind::Replacement, folder / std::wstring(name), file, fileExists});
        } else if (IsBackupName(name, stem, extension)) {
            found.push_back({Leftover::Kind::Backup, folder / std::wstring(name), file, fileExists});
        }
    });
    // A backup opened by itself, its original gone: the swap was cut off halfway.
    const std::wstring original = OriginalOfBackup(fileName);
    if (fileExists && !original.empty() && !PathExists(folder / original))
        found.push_back({Leftover::Kind::Backup, file, folder / original, false});
    return found;
}

std::vector<Leftover> FindSplitLeftovers(const fs::path& folder, const std::u16string& name) {
    std::vector<Leftover> found;
    const std::wstring start = Wide(name) + L"_";
    ListFiles(folder, start, [&](std::wstring_view fileName) {
        if (!EndsWith(fileName, L".tmp")) return;
        const std::wstring_view piece = fileName.substr(0, fileName.size() - 4);
        const std::wstring_view tail = piece.substr(start.size());
        if (!ReadPieceNameTail({reinterpret_cast<const char16_t*>(tail.data()), tail.size()})) return;
        const fs::path pieceName = folder / std::wstring(piece);
        found.push_back({Leftover::Kind::Piece, folder / std::wstring(fileName), pieceName, PathExists(pieceName)});
    });
    return found;
}

bool RestoreBackup(const Leftover& backup, SystemError* error) {
    // No replacing: a file that took the name meanwhile is the user's.
    if (MoveFileExW(Win32Path(backup.path).c_str(), Win32Path(backup.madeFor).c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    *error = GetLastError();
    return false;
}
