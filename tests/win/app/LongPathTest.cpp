// Paths past MAX_PATH: Win32Path gives the long absolute ones the \\?\ form (and only those), and
// split and replace work in a folder that deep, the Recycle Bin's refusal of such paths ending in the
// previous version's deletion. Wine takes long paths even without the prefix, so there the deep folder
// shows that the prefixed forms work; Windows needs them.
#include "runtime/FileEncoding.h"
#include "runtime/LongPathWin32.h"
#include "runtime/RecycleBinWin32.h"
#include "runtime/Replace.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

TEST(Win32Path, OnlyLongAbsolutePathsGetThePrefix) {
    // "C:\" and this run make a path exactly as long as a short one may be.
    const std::wstring run(kShortPathLimit - 3, L'a');
    const std::wstring longRelative = L"书\\" + std::wstring(300, L'b');
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\书\\a.txt", L"C:\\书\\a.txt"},
        {L"C:/书/a.txt", L"C:\\书\\a.txt"},
        {L"C:\\" + run, L"C:\\" + run},
        {L"C:\\" + run + L"b", L"\\\\?\\C:\\" + run + L"b"},
        {L"C:/" + run + L"/😀", L"\\\\?\\C:\\" + run + L"\\😀"},
        // The prefix would keep "." and ".." as names: they are taken out first.
        {L"C:\\x\\..\\" + run + L"\\.\\b", L"\\\\?\\C:\\" + run + L"\\b"},
        {L"\\\\server\\share\\" + run, L"\\\\?\\UNC\\server\\share\\" + run},
        {L"\\\\?\\C:\\" + run + L"\\..\\b", L"\\\\?\\C:\\" + run + L"\\..\\b"},
        // A relative path means what the current folder makes of it: left to Windows.
        {longRelative, longRelative},
        {L"", L""},
        {L"C:\\a\0b.txt"s, L""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Win32Path(cases[i].first), cases[i].second) << "case " << i;
}

// Removes a folder and what it holds, however deep.
void RemoveTree(const fs::path& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(Win32Path(folder / L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(folder / name);
            } else {
                SetFileAttributesW(Win32Path(folder / name).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(Win32Path(folder / name).c_str());
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryW(Win32Path(folder).c_str());
}

std::set<std::wstring> NamesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(Win32Path(folder / L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

std::string Read(const fs::path& path) {
    InputFile file;
    if (!file.Open(path)) return "(unreadable)";
    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    int64_t filled = 0;
    while (filled < file.Size()) {
        const int64_t got = file.Read(bytes.data() + filled, file.Size() - filled);
        if (got <= 0) return "(unreadable)";
        filled += got;
    }
    return bytes;
}

class LongPaths : public ::testing::Test {
protected:
    LongPaths() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        base_ = fs::path(std::wstring(temp, length)) / (L"tarnel-long-" + std::to_wstring(GetCurrentProcessId()));
        deep_ = base_;
        // Five folders of 60 characters each: well past MAX_PATH, and each name still a legal one.
        for (int i = 0; i < 5; ++i) deep_ /= std::wstring(58, L'é') + L"😀";
    }
    ~LongPaths() override { RemoveTree(base_); }

    fs::path base_;
    fs::path deep_;
};

TEST_F(LongPaths, SplitAndReplaceWorkInAFolderPastMaxPath) {
    ASSERT_GT(deep_.native().size(), static_cast<size_t>(MAX_PATH));
    SystemError error = 0;
    ASSERT_TRUE(CreateFolders(deep_, &error)) << error;
    EXPECT_TRUE(IsFolder(deep_));

    std::string text;
    for (int i = 0; i < 300; ++i) text += "ab ab\r\n";
    const fs::path source = PathInFolder(deep_, u"长篇 😀.txt");
    {
        OutputFile file;
        ASSERT_TRUE(file.Create(source, OutputFile::Existing::Fail)) << file.error();
        ASSERT_TRUE(file.Write(text.data(), static_cast<int64_t>(text.size())));
        ASSERT_TRUE(file.Finish());
    }
    EXPECT_TRUE(PathExists(source));

    const FileEncoding found = DetectFileEncoding(source);
    ASSERT_EQ(found.status, FileEncoding::Status::Text);
    SplitPlan plan;
    ASSERT_TRUE(PlanSplit({source, found.detected, found.size}, 1024, &plan, &error));
    ASSERT_EQ(plan.count, 3);
    const SplitOutcome outcome = WritePieces(plan, deep_, u"长篇 😀");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
    EXPECT_EQ(outcome.written, 3);
    EXPECT_EQ(Read(PathInFolder(deep_, u"长篇 😀_01.txt")), text.substr(0, 1024));
    EXPECT_EQ(Read(PathInFolder(deep_, u"长篇 😀_03.txt")), text.substr(2048));

    // The shell cannot take a path this long: it is refused, and the file stays.
    EXPECT_FALSE(MoveToRecycleBin({PathInFolder(deep_, u"长篇 😀_02.txt")}));
    EXPECT_TRUE(PathExists(PathInFolder(deep_, u"长篇 😀_02.txt")));

    // The previous version cannot go to the Recycle Bin either, so it is deleted.
    const ReplaceOutcome replaced = ReplaceInFile({source, u"ab", u"X", true});
    EXPECT_EQ(replaced.status, ReplaceOutcome::Status::Replaced);
    EXPECT_EQ(replaced.replacements, 600);
    EXPECT_TRUE(replaced.previousDeleted);
    EXPECT_TRUE(replaced.movedTo.empty());
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "X X\r\n";
    EXPECT_EQ(Read(source), expected);
    EXPECT_EQ(NamesIn(deep_),
              (std::set<std::wstring>{L"长篇 😀.txt", L"长篇 😀_01.txt", L"长篇 😀_02.txt", L"长篇 😀_03.txt"}));
}

}  // namespace
