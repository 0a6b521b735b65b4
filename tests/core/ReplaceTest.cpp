// Loading a text file for replacing, replacing in it and writing it back, on real files natively.
#include "runtime/Replace.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <tuple>

using namespace std::string_literals;

namespace {

struct ApplyCase {
    std::string text;
    std::string find;
    std::string with;
    bool removeSpaces;
    std::string expected;
};

TEST(ApplyReplacement, ReplacesThenRemovesSpaces) {
    const ApplyCase cases[] = {
        {"aBcABab", "ab", "X", false, "XcXX"},
        {"a b ab", "ab", "X", false, "a b X"},
        // Spaces go after the replacement: "a b" only becomes "ab" once replacing is over.
        {"a b ab", "ab", "X", true, "abX"},
        {"中文 中\xA1\xA1文", "中文", "", true, "中文"},
        {"中文", "形", "X", true, "中文"},
        {"line\r\n   \r\nnext", "", "", true, "line\r\n\r\nnext"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text '" + c.text + "'");
        EXPECT_EQ(ApplyReplacement(ByteText(c.text), ByteText(c.find), ByteText(c.with), c.removeSpaces),
                  ByteText(c.expected));
    }
}

TEST(TextStart, CutsOnlyBetweenCharacters) {
    const std::tuple<const char*, int64_t, const char*> cases[] = {
        {"abc", 10, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"a中文", 3, "a中"},
        {"a中文", 2, "a"},
        {"中文", 1, ""},
        {"", 5, ""},
    };
    for (const auto& [text, limit, start] : cases) EXPECT_EQ(TextStart(text, limit), ByteText(start)) << text << limit;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    TempFolder folder_;
};

TEST_F(ReplaceFileTest, LoadTellsTextsFromWhatCannotBeReplaced) {
    folder_.Put("gbk.txt", "中文\x1A" "after");
    folder_.Put("empty.txt", "");
    folder_.Put("utf16.txt", "\xFF\xFE" "a\0b\0"s);
    ByteText text("stale");
    EXPECT_EQ(LoadTextFile(folder_.Path("gbk.txt"), text), TextFileStatus::Loaded);
    EXPECT_EQ(text, ByteText("中文\x1A" "after"));
    EXPECT_EQ(LoadTextFile(folder_.Path("empty.txt"), text), TextFileStatus::Loaded);
    EXPECT_EQ(text, ByteText(""));

    text = ByteText("stale");
    EXPECT_EQ(LoadTextFile(folder_.Path("utf16.txt"), text), TextFileStatus::HoldsZeroBytes);
    EXPECT_EQ(text, ByteText(""));
    text = ByteText("stale");
    EXPECT_EQ(LoadTextFile(folder_.Path("missing.txt"), text), TextFileStatus::Unreadable);
    EXPECT_EQ(text, ByteText(""));
    EXPECT_EQ(LoadTextFile(ByteText(), text), TextFileStatus::Unreadable);
}

TEST_F(ReplaceFileTest, WritesBackAndShowsWhatTheFileHolds) {
    folder_.Put("a.txt", "aBcABab 中文");
    ByteText text;
    ASSERT_EQ(LoadTextFile(folder_.Path("a.txt"), text), TextFileStatus::Loaded);
    EXPECT_TRUE(ReplaceInFile(folder_.Path("a.txt"), text, "ab", "X", true));
    EXPECT_EQ(folder_.Get("a.txt"), "XcXX中文");
    EXPECT_EQ(text, ByteText("XcXX中文"));
    // Pressing again works on the replaced text.
    EXPECT_TRUE(ReplaceInFile(folder_.Path("a.txt"), text, "xx", "Y", false));
    EXPECT_EQ(folder_.Get("a.txt"), "XcY中文");
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"a.txt"});
}

TEST_F(ReplaceFileTest, ReadOnlyFileIsReportedAndKeptWhole) {
    folder_.Put("ro.txt", "abab");
    ASSERT_EQ(chmod((folder_.path() + "/ro.txt").c_str(), 0444), 0);
    ByteText text("abab");
    EXPECT_FALSE(ReplaceInFile(folder_.Path("ro.txt"), text, "ab", "X", false));
    EXPECT_EQ(folder_.Get("ro.txt"), "abab");
    EXPECT_EQ(text, ByteText("abab"));
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"ro.txt"});
}

TEST_F(ReplaceFileTest, NoFileMeansNothingWritten) {
    ByteText text("abab");
    EXPECT_FALSE(ReplaceInFile(ByteText(), text, "ab", "X", false));
    EXPECT_EQ(text, ByteText(""));
}

}  // namespace
