// The file operations natively, on real files in a fresh temporary folder.
#include "runtime/FileOps.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

using namespace std::string_literals;

namespace {

class FileOpsTest : public ::testing::Test {
protected:
    ByteText Path(const std::string& name) const { return temp_.Path(name); }
    void Put(const std::string& name, const std::string& bytes) const { temp_.Put(name, bytes); }
    std::string Get(const std::string& name) const { return temp_.Get(name); }
    std::set<std::string> Names() const { return temp_.Names(); }

    TempFolder temp_;
    // temp_ is declared before folder_, so it is constructed first and path() is ready here;
    // swapping the two declarations would read an unconstructed member.
    const std::string folder_ = temp_.path();
};

TEST_F(FileOpsTest, ReadFileBytesGivesEveryByte) {
    // The zero byte, the 0x1A byte and the CR LF must all come back untouched, so the read may not
    // stop at either byte or translate line ends; the s suffix keeps the zero byte inside the
    // std::string.
    const std::string bytes = "中文\0\x1A\r\nab"s;
    Put("a.txt", bytes);
    Put("empty.txt", "");
    EXPECT_EQ(ReadFileBytes(Path("a.txt")), ByteBuffer(bytes));
    EXPECT_EQ(ReadFileBytes(Path("empty.txt")).size(), 0);
}

TEST_F(FileOpsTest, ReadFileBytesIsEmptyForWhatCannotBeRead) {
    Put("a.txt", "abc");
    const ByteText unreadable[] = {
        ByteText(),                           // empty path
        Path("missing.txt"),                  // no such file
        Path("missing/a.txt"),                // no such folder
        ByteText(folder_),                    // a folder
        ByteText(folder_ + "/a.txt\0junk"s),  // a zero byte would cut the name short
    };
    // Each failure message prints the offending path through str().
    for (const auto& path : unreadable) EXPECT_EQ(ReadFileBytes(path).size(), 0) << path.str();
}

TEST_F(FileOpsTest, WriteFileBytesCreatesAndTruncates) {
    EXPECT_TRUE(WriteFileBytes(Path("new.txt"), ByteBuffer("中文\0x"s)));
    EXPECT_EQ(Get("new.txt"), "中文\0x"s);

    // Starting from 5000 bytes and writing 5 proves the old tail is cut off rather than left after
    // "short".
    Put("long.txt", std::string(5000, 'x'));
    EXPECT_TRUE(WriteFileBytes(Path("long.txt"), ByteBuffer("short"s)));
    EXPECT_EQ(Get("long.txt"), "short");

    // An empty buffer still counts as success and leaves a zero-length file.
    EXPECT_TRUE(WriteFileBytes(Path("long.txt"), ByteBuffer()));
    EXPECT_EQ(Get("long.txt"), "");
}

TEST_F(FileOpsTest, WriteFileBytesFailsWhereNoFileCanBeMade) {
    EXPECT_FALSE(WriteFileBytes(ByteText(), ByteBuffer("x"s)));
    EXPECT_FALSE(WriteFileBytes(Path("missing/a.txt"), ByteBuffer("x"s)));
    EXPECT_FALSE(WriteFileBytes(ByteText(folder_), ByteBuffer("x"s)));
    EXPECT_FALSE(WriteFileBytes(ByteText(folder_ + "/a.txt\0b"s), ByteBuffer("x"s)));
    // None of the failed writes may leave a file behind, not even "a.txt" from the name cut at its
    // zero byte.
    EXPECT_EQ(Names(), std::set<std::string>{});
}

TEST_F(FileOpsTest, WriteFileRangeWritesPartOfALargerText) {
    const std::string text = "0123456789";
    // Offset 3 and length 4 of "0123456789" select the bytes "3456".
    EXPECT_TRUE(WriteFileRange(Path("part.txt"), text.data() + 3, 4));
    EXPECT_EQ(Get("part.txt"), "3456");
    // A negative length is refused with false.
    EXPECT_FALSE(WriteFileRange(Path("bad.txt"), text.data(), -1));
}

TEST_F(FileOpsTest, FileNumberTextEndsBeforeZeroOrEofByte) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain 中文\r\n", "plain 中文\r\n"},
        {"before\x1A"
         "after",
         "before"},
        {"before\0after"s, "before"},
        {"a\x1A\0"s, "a"},
        {"\xFF\xFE"
         "a\0b\0"s,
         "\xFF\xFE"
         "a"},  // a UTF-16 file: only the bytes before its first zero
        {"", ""},
        {"\x1A", ""},
    };
    // Each case rewrites t.txt and opens a new number on it, so no read position carries over
    // between cases.
    for (const auto& [bytes, text] : cases) {
        Put("t.txt", bytes);
        const int32_t number = OpenFileNumber(Path("t.txt"));
        // ASSERT ends the test here, so ReadTextFromFile is never handed a failed number.
        ASSERT_NE(number, 0);
        EXPECT_EQ(ReadTextFromFile(number), ByteText(text));
        CloseFileNumber(number);
    }
}

TEST_F(FileOpsTest, FileNumbersAreDistinctAndDieWhenClosed) {
    Put("a.txt", "aaa");
    Put("b.txt", "bbb");
    const int32_t a = OpenFileNumber(Path("a.txt"));
    const int32_t b = OpenFileNumber(Path("b.txt"));
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadTextFromFile(b), ByteText("bbb"));
    EXPECT_EQ(ReadTextFromFile(a), ByteText("aaa"));
    // The rest from the current position: nothing is left after a read.
    EXPECT_EQ(ReadTextFromFile(a), ByteText(""));
    CloseFileNumber(a);
    // A closed number reads as empty text rather than failing.
    EXPECT_EQ(ReadTextFromFile(a), ByteText(""));
    // Closing the same number twice, number 0 or a number never handed out must all be harmless.
    CloseFileNumber(a);
    CloseFileNumber(b);
    CloseFileNumber(0);
    CloseFileNumber(12345);
    EXPECT_EQ(ReadTextFromFile(0), ByteText(""));
    EXPECT_EQ(ReadTextFromFile(-4), ByteText(""));
}

TEST_F(FileOpsTest, OpenFileNumberReadsReadOnlyFilesAndRefusesTheRest) {
    Put("ro.txt", "read only");
    // With mode 0444, OpenFileNumber only succeeds if it opens the file for reading alone.
    ASSERT_EQ(chmod((folder_ + "/ro.txt").c_str(), 0444), 0);
    const int32_t number = OpenFileNumber(Path("ro.txt"));
    ASSERT_NE(number, 0);
    EXPECT_EQ(ReadTextFromFile(number), ByteText("read only"));
    CloseFileNumber(number);

    EXPECT_EQ(OpenFileNumber(ByteText()), 0);
    EXPECT_EQ(OpenFileNumber(Path("missing.txt")), 0);
    EXPECT_EQ(OpenFileNumber(ByteText(folder_)), 0);
}

TEST_F(FileOpsTest, FilesPastTwoGiBAreReadWhole) {
    // A sparse file: its length is past 2 GiB without taking the disk space.
    const int64_t size = (int64_t{1} << 31) + 4096;
    const std::string path = folder_ + "/big.bin";
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "head", 4, 0), 4);
    // Writing at size - 4 sets the file length; the gap between the two writes is never written
    // and reads back as zero bytes.
    ASSERT_EQ(pwrite(fd, "tail", 4, size - 4), 4);
    close(fd);

    const ByteBuffer bytes = ReadFileBytes(ByteText(path));
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes.str().compare(0, 4, "head"), 0);
    // The tail offset is only reachable if the whole length was read, not a truncated part.
    EXPECT_EQ(bytes.str().compare(static_cast<size_t>(size - 4), 4, "tail"), 0);
}

}  // namespace
