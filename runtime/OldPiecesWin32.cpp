// Finding the pieces of an earlier split by listing the folder, and moving them to the Recycle Bin.
#include "runtime/OldPiecesWin32.h"

#include "runtime/LongPathWin32.h"
#include "runtime/RecycleBinWin32.h"
#include "runtime/WideText.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// How many files one shell operation takes at most: large enough that a few calls move thousands of
// pieces, small enough that the list of names stays a few hundred KB.
constexpr size_t kRecycleBatch = 1000;

bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::u16string_view AsU16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

// The number a run of digits gives, for the numbers a plan can have; 0 when it is longer than any.
int64_t NumberOf(std::wstring_view digits) {
    if (digits.empty() || digits.size() > 18) return 0;
    int64_t n = 0;
    for (const wchar_t c : digits) n = n * 10 + (c - L'0');
    return n;
}

struct Found {
    std::wstring name;
    std::wstring digits;  // without leading zeros, for ordering by number
    int64_t size = 0;
    OldPiece piece;
};

bool ByNumber(const Found& a, const Found& b) {
    if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size();
    if (a.digits != b.digits) return a.digits < b.digits;
    return a.name < b.name;
}

// What follows prefix in a file name that begins with it (in any case); none otherwise.
std::optional<std::wstring_view> TailAfter(std::wstring_view fileName, std::wstring_view prefix) {
    if (fileName.size() <= prefix.size() || !SameName(fileName.substr(0, prefix.size()), prefix)) return std::nullopt;
    return fileName.substr(prefix.size());
}

}  // namespace

int64_t OldPieces::OverwrittenCount() const {
    return std::count_if(pieces.begin(), pieces.end(), [](const OldPiece& p) { return p.overwritten; });
}

std::vector<fs::path> OldPieces::NotOverwritten() const {
    std::vector<fs::path> paths;
    for (const OldPiece& piece : pieces)
        if (!piece.overwritten) paths.push_back(piece.path);
    return paths;
}

OldPieces FindOldPieces(const SplitPlan& plan, const fs::path& folder, const std::u16string& name) {
    OldPieces old;
    const std::wstring pattern = Win32Path(PathInFolder(folder, name + u"_*.txt"));
    if (pattern.empty()) return old;
    const std::wstring prefix = Wide(name) + L"_";
    WIN32_FIND_DATAW entry;
    // The pattern is matched against short 8.3 names too (name_0~1.txt stands for any long name), so
    // every long name found is checked again in full.
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return old;
    std::vector<Found> found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring_view fileName = entry.cFileName;
        const std::optional<std::wstring_view> tail = TailAfter(fileName, prefix);
        if (!tail) continue;
        const size_t digitCount = std::min(tail->find_first_not_of(L"0123456789"), tail->size());
        const int64_t number = NumberOf(tail->substr(0, digitCount));
        const bool planned =
            number >= 1 && number <= plan.count && SameName(fileName, Wide(PlannedPieceName(plan, name, number)));
        if (!planned && !ReadPieceNameTail(AsU16(*tail))) continue;
        const std::wstring_view digits = tail->substr(0, digitCount);
        const size_t significant = std::min(digits.find_first_not_of(L'0'), digits.size());
        const int64_t size = (static_cast<int64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        found.push_back({std::wstring(fileName),
                         std::wstring(digits.substr(significant)),
                         size,
                         {PathInFolder(folder, Utf16(fileName)), planned}});
    } while (FindNextFileW(search, &entry));
    FindClose(search);

    std::sort(found.begin(), found.end(), ByNumber);
    for (Found& f : found) {
        // The file being split is never moved; written over, it stops the split. A file of another size
        // is not it, which spares opening every piece.
        if (f.size == plan.source.size && SameFile(f.piece.path, plan.source.path)) {
            if (!f.piece.overwritten) continue;
            old.overwrittenSource = f.piece.path;
        }
        old.pieces.push_back(std::move(f.piece));
    }
    return old;
}

PieceRecycling RecycleOldPieces(const std::vector<fs::path>& paths) {
    PieceRecycling recycling;
    // A piece someone else has removed since is neither recycled nor left; the shell would fail the
    // whole batch over it.
    std::vector<fs::path> present;
    for (const fs::path& path : paths)
        if (PathExists(path)) present.push_back(path);
    for (size_t start = 0; start < present.size(); start += kRecycleBatch) {
        const auto first = present.begin() + static_cast<ptrdiff_t>(start);
        const auto last = present.begin() + static_cast<ptrdiff_t>(std::min(present.size(), start + kRecycleBatch));
        // The shell gives up on a whole batch at a file it cannot take (held open by a reader, a path
        // too long for it): then those still there are tried one by one, so that one file keeps only
        // itself back.
        if (!MoveToRecycleBin(std::vector<fs::path>(first, last))) {
            for (auto path = first; path != last; ++path)
                if (PathExists(*path)) MoveToRecycleBin({*path});
        }
        for (auto path = first; path != last; ++path) {
            if (PathExists(*path)) {
                recycling.left.push_back(*path);
            } else {
                ++recycling.recycled;
            }
        }
    }
    return recycling;
}
