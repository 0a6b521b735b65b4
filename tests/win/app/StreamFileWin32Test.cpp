// Streamed files on Windows, with Chinese paths: errors keep the system's code and words, unfinished
// files vanish, folders are made along the path, and one file is known under two names.
#include "runtime/FileEncoding.h"
#include "runtime/StreamFile.h"
#include "tests/common/EncodingSamples.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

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

