// The Windows file operations under the replace and split pages, on bad input and Chinese paths:
// every case gets a defined result.
#include "runtime/FileOps.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// Each test gets a fresh TestFolder; Put, Get and Names work on real files in it, and Gbk and Wide
// give a name's full path as bytes or as wide text.
class FileOpsWin32Test : public ::testing::Test {
protected:
    TestFolder folder;
};

TEST_F(FileOpsWin32Test, PathsThatNameNoFileGiveEmptyZeroOrFalse) {
    folder.Put(L"a.txt", "abc");
    // The six paths are: empty, a missing file, a file in a missing folder, the folder itself, a
    // name with a broken byte, and a real file's name followed by a zero byte and more text.
    const ByteText bad[] = {
        ByteText(),
        folder.Gbk(L"missing.txt"),
        folder.Gbk(L"missing\\a.txt"),
        folder.Gbk(),                                   // a folder
        folder.Gbk() + "\\\x81",                        // a lone first byte: not GBK
        ByteText(folder.Gbk(L"a.txt").str() + "\0x"s),  // a zero byte would cut the name short
    };
    for (const ByteText& path : bad) {
        // The buffer starts non-empty, so a failed read is seen to clear it rather than leave old
        // bytes behind.
        ByteBuffer bytes("stale"s);
        EXPECT_FALSE(TryReadFileBytes(path, bytes)) << path.str();
        EXPECT_EQ(bytes.size(), 0);
        EXPECT_EQ(ReadFileBytes(path).size(), 0);
        EXPECT_EQ(OpenFileNumber(path), 0);
    }
    // Writing to them fails and leaves nothing behind.
    for (const ByteText& path : {bad[0], bad[2], bad[3], bad[4], bad[5]}) {
        EXPECT_FALSE(WriteFileBytes(path, ByteBuffer("x"s))) << path.str();
    }
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"a.txt"});
    EXPECT_EQ(folder.Get(L"a.txt"), "abc");
    // 0 is what a failed OpenFileNumber gives, and reading or closing it must still return a
    // defined result: an empty text and no failure.
    EXPECT_EQ(ReadTextFromFile(0), ByteText(""));
    CloseFileNumber(0);
}

TEST_F(FileOpsWin32Test, ChinesePathsEmptyFilesAndEveryByte) {
    // The s suffix keeps the zero byte, which would end a plain literal; the 0x1A and 0xFF bytes
    // check that no byte value stops the write or the read.
    const std::string bytes = "中文\0\x1A\xFF"s;
    EXPECT_TRUE(WriteFileBytes(folder.Gbk(L"文本.txt"), ByteBuffer(bytes)));
    EXPECT_EQ(folder.Get(L"文本.txt"), bytes);
    EXPECT_EQ(ReadFileBytes(folder.Gbk(L"文本.txt")), ByteBuffer(bytes));

    folder.Put(L"空.txt", "");
    ByteBuffer empty("stale"s);
    EXPECT_TRUE(TryReadFileBytes(folder.Gbk(L"空.txt"), empty));
    EXPECT_EQ(empty.size(), 0);
    const int32_t number = OpenFileNumber(folder.Gbk(L"空.txt"));
    EXPECT_NE(number, 0);
    EXPECT_EQ(ReadTextFromFile(number), ByteText(""));
    CloseFileNumber(number);

    EXPECT_EQ(folder.Names(), (std::set<std::wstring>{L"文本.txt", L"空.txt"}));
}

TEST_F(FileOpsWin32Test, WritingIsExclusiveWhileTheFileIsOpen) {
    folder.Put(L"busy.txt", "old");
    // Opened with FILE_SHARE_READ only, so while this handle lives any open for writing fails with
    // a sharing violation.
    HANDLE other = CreateFileW(folder.Wide(L"busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileBytes(folder.Gbk(L"busy.txt"), ByteBuffer("new"s)));
    CloseHandle(other);
    EXPECT_EQ(folder.Get(L"busy.txt"), "old");
}

}  // namespace
