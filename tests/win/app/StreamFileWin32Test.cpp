// Streamed files on Windows, with Chinese paths: errors keep the system's code and words, unfinished
// files vanish, folders are made along the path, and one file is known under two names.
#include "runtime/FileEncoding.h"
#include "runtime/StreamFile.h"
#include "tests/common/EncodingSamples.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

using namespace std::string_literals;

namespace {

class StreamFileWin32Test : public ::testing::Test {
protected:
    TestFolder folder;
};

TEST_F(StreamFileWin32Test, CreateRefusesExistingFilesAndUnfinishedOnesVanish) {
    folder.Put(L"旧.txt", "old");
    OutputFile file;
    EXPECT_FALSE(file.Create(folder.Wide(L"旧.txt"), OutputFile::Existing::Fail));
    EXPECT_EQ(file.error(), static_cast<SystemError>(ERROR_FILE_EXISTS));
    {
        OutputFile half;
        ASSERT_TRUE(half.Create(folder.Wide(L"新.txt"), OutputFile::Existing::Fail));
        ASSERT_TRUE(half.Write("abc", 3));
    }
    EXPECT_FALSE(folder.Has(L"新.txt"));
    ASSERT_TRUE(file.Create(folder.Wide(L"旧.txt"), OutputFile::Existing::Overwrite));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Flush());
    ASSERT_TRUE(file.Finish());
    EXPECT_EQ(folder.Get(L"旧.txt"), "new");
}

TEST_F(StreamFileWin32Test, ErrorsCarryTheSystemsReason) {
    // A folder where the file should be: access is denied, and would be for the next name too.
    SystemError error = 0;
    ASSERT_TRUE(CreateFolders(folder.Wide(L"占位.txt"), &error));
    OutputFile file;
    EXPECT_FALSE(file.Create(folder.Wide(L"占位.txt"), OutputFile::Existing::Overwrite));
    EXPECT_EQ(file.error(), static_cast<SystemError>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(ErrorWillRepeat(file.error()));
    EXPECT_FALSE(SystemMessage(file.error()).empty());
    EXPECT_FALSE(file.Create(folder.Wide(L"没有\\a.txt"), OutputFile::Existing::Fail));
    EXPECT_EQ(file.error(), static_cast<SystemError>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(ErrorWillRepeat(ERROR_FILE_EXISTS));
}

TEST_F(StreamFileWin32Test, PathsThatNameNoFileAreRefusedAndLeaveNothing) {
    folder.Put(L"a.txt", "abc");
    const std::wstring bad[] = {
        std::wstring(),
        folder.Wide(L"missing\\a.txt"),
        folder.Wide(),                                   // a folder
        std::wstring(folder.Wide(L"a.txt") + L"\0x"s),  // a zero byte would cut the name short
    };
    for (const std::wstring& path : bad) {
        InputFile in;
        EXPECT_FALSE(in.Open(path)) << path;
        OutputFile out;
        EXPECT_FALSE(out.Create(path, OutputFile::Existing::Overwrite)) << path;
        EXPECT_NE(out.error(), 0u) << path;
    }
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"a.txt"});
    EXPECT_EQ(folder.Get(L"a.txt"), "abc");
}

TEST_F(StreamFileWin32Test, FoldersAndIdentity) {
    SystemError error = 0;
    ASSERT_TRUE(CreateFolders(folder.Wide(L"甲\\乙\\丙\\"), &error)) << error;
    EXPECT_TRUE(IsFolder(folder.Wide(L"甲\\乙\\丙")));
    folder.Put(L"书.txt", "1");
    EXPECT_FALSE(CreateFolders(folder.Wide(L"书.txt\\下"), &error));
    EXPECT_TRUE(SameFile(folder.Wide(L"书.txt"), folder.Wide(L"甲\\..\\书.txt")));
    EXPECT_TRUE(SameFile(folder.Wide(L"书.txt"), folder.Wide() + L"\\" + L"书.txt"));
    EXPECT_FALSE(SameFile(folder.Wide(L"书.txt"), folder.Wide(L"甲")));
    EXPECT_FALSE(SameFile(folder.Wide(L"书.txt"), folder.Wide(L"无.txt")));
}

// A file written in place of another takes its name through the handle it was written with: the
// name as the user's paths give it, in every form Windows takes, over the old file or where there was
// none, and nothing is left under the temporary name.
TEST_F(StreamFileWin32Test, AFileWrittenInPlaceTakesItsNameInEveryFormOfPath) {
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Wide().c_str()));
    SystemError error = 0;
    ASSERT_TRUE(CreateFolders(folder.Wide(L"甲"), &error));
    std::wstring slashes = folder.Wide(L"斜.txt");
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    const struct Case {
        std::wstring given;
        const wchar_t* name;  // the file it must be, in the folder
        bool existing;
    } cases[] = {
        {folder.Wide(L"新.txt"), L"新.txt", false},
        {folder.Wide(L"旧.txt"), L"旧.txt", true},
        {slashes, L"斜.txt", true},
        {folder.Wide(L"甲\\..\\.\\点.txt"), L"点.txt", false},
        {L"相对.txt", L"相对.txt", true},
        {L"甲\\..\\相对2.txt", L"相对2.txt", false},
        {folder.Wide(L"尾点.txt."), L"尾点.txt", true},
    };
    for (const Case& c : cases) {
        if (c.existing) folder.Put(c.name, "old");
        OutputFile file;
        ASSERT_TRUE(file.CreateInPlaceOf(c.given)) << c.given << L" " << file.error();
        ASSERT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Finish()) << c.given << L" " << file.error();
        EXPECT_EQ(folder.Get(c.name), "new") << c.given;
    }
    SetCurrentDirectoryW(saved);
    std::set<std::wstring> names = {L"甲"};
    for (const Case& c : cases) names.insert(c.name);
    EXPECT_EQ(folder.Names(), names);
}

TEST_F(StreamFileWin32Test, ReadsAFileAnotherProgramHoldsOpenForWriting) {
    folder.Put(L"开着.txt",
               "\xEF\xBB\xBF"
               "abc");
    HANDLE other = CreateFileW(folder.Wide(L"开着.txt").c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const FileEncoding found = DetectFileEncoding(folder.Wide(L"开着.txt"));
    CloseHandle(other);
    EXPECT_EQ(found.status, FileEncoding::Status::Text);
    EXPECT_EQ(found.detected.encoding, TextEncoding::Utf8);
    EXPECT_EQ(found.size, 6);
}

}  // namespace

namespace {

// The same table as natively: wherever the sample ends, the head and the whole file agree.
TEST_F(StreamFileWin32Test, TheEncodingIsToldRightWhereverTheSampleEnds) {
    ExpectEncodingSamplesToldRight([&](const std::string& bytes) { folder.Put(L"样本.txt", bytes); },
                                   folder.Wide(L"样本.txt"));
}

}  // namespace

