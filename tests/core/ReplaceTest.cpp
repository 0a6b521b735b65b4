// 开始替换's work on real files natively: each encoding and kind of find text against the reference
// on decoded text, blank lines, the answers' counts, and the file left whole whenever nothing is done.
#include "runtime/Replace.h"

#include "runtime/Leftovers.h"
#include "tests/common/GbkText.h"
#include "tests/core/ReplaceReference.h"
#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

using namespace std::string_literals;

namespace {

using Status = ReplaceOutcome::Status;

struct FileEncodingCase {
    const char* iconvName;
    std::string mark;  // the byte-order mark the file begins with
};

const FileEncodingCase kFileEncodings[] = {
    {"CP936", ""},    {"UTF-8", ""}, {"UTF-8", "\xEF\xBB\xBF"}, {"UTF-16LE", "\xFF\xFE"}, {"UTF-16BE", "\xFE\xFF"},
    {"UTF-16LE", ""},
};

// Returns the inode number of the path, or 0 when stat fails; comparing it before and after a call
// shows whether the path now names a different file.
ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Each test gets a fresh TempFolder, and the Replace helper always works on t.txt in it.
class ReplaceFileTest : public ::testing::Test {
protected:
    // Converts the UTF-32 find and replacement texts with reference::Utf16 and builds the request
    // in the order path, find text, replacement, deleteBlankLines.
    ReplaceOutcome Replace(const std::u32string& find, const std::u32string& with, bool deleteBlankLines) {
        return ReplaceInFile({folder_.Path("t.txt"), reference::Utf16(find), reference::Utf16(with), deleteBlankLines});
    }
    TempFolder folder_;
};

TEST_F(ReplaceFileTest, EveryEncodingAndKindOfFindTextAgreesWithTheReference) {
    // A novel's opening: Chinese, English in every case, an indent of U+3000, 衡 (UTF-8 E8 A1 A1),
    // 癮 (GBK B0 61: its second byte is "a") and a character outside the BMP (outside GBK too).
    std::u32string novel;
    // 3000 copies make the file large, which the "a longer text across block ends" case depends
    // on.
    for (int i = 0; i < 3000; ++i)
        novel += U"　　第一章 风云变幻\r\nHello hello HELLO, aBcABab 衡山 癮ab 中文 😀 € 1\r\n\r\n";
    // The label for SCOPED_TRACE, the text to find and the text put in its place.
    struct FindCase {
        const char* what;
        std::u32string find;
        std::u32string with;
    };
    const FindCase finds[] = {
        {"ASCII in any case", U"hello", U"HI"},
        {"ASCII that GBK second bytes hold", U"ab", U"X"},
        {"Chinese", U"风云", U"雷电"},
        {"GBK 形 (D0 CE) is the middle of 中文", U"形", U"X"},
        {"U+3000", U"\u3000", U""},
        {"a longer text across block ends", U"HELLO, aBcABab 衡山", U"长"},
        {"outside GBK", U"😀", U"☺"},
    };
    // Every encoding is run with every find case, and each pass writes t.txt again from the
    // original, so one case's result never feeds the next.
    for (const FileEncodingCase& e : kFileEncodings) {
        for (const FindCase& f : finds) {
            SCOPED_TRACE(std::string(e.iconvName) + " with mark " + std::to_string(e.mark.size()) + ": " + f.what);
            // CP936 cannot hold U+1F600, so the character is erased before encoding and the file
            // holds only what CP936 can encode.
            const bool gbk = std::string(e.iconvName) == "CP936";
            std::u32string text = novel;
            if (gbk) std::erase(text, char32_t{0x1F600});
            const std::string original = e.mark + EncodeAs(text, e.iconvName);
            folder_.Put("t.txt", original);
            const ReplaceOutcome outcome = Replace(f.find, f.with, false);
            // When the find text itself holds a character the file's encoding lacks, the outcome
            // names that character, marks it as being in the find text, and the file is left byte
            // for byte as it was.
            if (gbk && f.find == U"😀") {
                EXPECT_EQ(outcome.status, Status::Unencodable);
                EXPECT_EQ(outcome.unencodable, char32_t{0x1F600});
                EXPECT_TRUE(outcome.unencodableInFind);
                EXPECT_EQ(folder_.Get("t.txt"), original);
                continue;
            }
            int64_t count = 0;
            // The reference works on decoded text and gives both the expected text and the count;
            // the status must be Replaced exactly when that count is nonzero.
            const std::u32string expected = reference::Replace(text, f.find, f.with, &count);
            EXPECT_EQ(outcome.status, count ? Status::Replaced : Status::NothingChanged);
            EXPECT_EQ(outcome.replacements, count);
            // The byte-order mark, or the lack of one, is kept, and the rest is the reference
            // result encoded again.
            EXPECT_EQ(folder_.Get("t.txt"), e.mark + EncodeAs(expected, e.iconvName));
        }
    }
    // After all the cases the folder holds only t.txt: no replacement or backup file is left over.
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

// An empty find and replacement with deleteBlankLines set tests blank-line removal alone.
TEST_F(ReplaceFileTest, BlankLinesGoInEveryEncodingAndLineBreakStyle) {
    const std::u32string lines[] = {U"第一章",           U"",   U"   ", U"　　", U" \t　",
                                    U"　　正文 有 空格", U"衡", U"\t",  U"end"};
    for (const FileEncodingCase& e : kFileEncodings) {
        // Each text is tried with both line-break styles and three kinds of last line: none,
        // whitespace only, or text. None of them ends in a line break.
        for (const std::u32string lineBreak : {U"\r\n", U"\n"}) {
            for (const std::u32string last : {U"", U"  ", U"last"}) {
                std::u32string text;
                for (const std::u32string& line : lines) text += line + lineBreak;
                text += last;  // the last line has no line break
                SCOPED_TRACE(std::string(e.iconvName) + (lineBreak.size() == 2 ? " CRLF" : " LF") + " last '" +
                             EncodeAs(last, "UTF-8") + "'");
                folder_.Put("t.txt", e.mark + EncodeAs(text, e.iconvName));
                const ReplaceOutcome outcome = Replace(U"", U"", true);
                int64_t removed = 0;
                const std::u32string expected = reference::DeleteBlankLines(text, &removed);
                // Every text here has blank lines, so Replaced is always expected, while
                // replacements stays 0 because nothing is searched for.
                EXPECT_EQ(outcome.status, Status::Replaced);
                EXPECT_EQ(outcome.blankLinesRemoved, removed);
                EXPECT_EQ(outcome.replacements, 0);
                EXPECT_EQ(folder_.Get("t.txt"), e.mark + EncodeAs(expected, e.iconvName));
            }
        }
    }
}

// The file is read a block of kStreamCallLimit bytes at a time: a match, a blank line and a CR LF
// with the end of the first block falling at each of their bytes.
TEST_F(ReplaceFileTest, WhatTheEndOfABlockFallsInIsReplacedAndDeletedWhole) {
    // The unit is 1 byte for the unmarked encodings and 2 for UTF-16LE, so the block end is moved
    // one code unit at a time.
    const FileEncodingCase encodings[] = {{"CP936", ""}, {"UTF-8", ""}, {"UTF-16LE", "\xFF\xFE"}};
    // 癮 ends in the byte "a" in GBK; U+3000, a space, a tab and a CR make a blank line.
    const std::u32string sequences[] = {U"癮aB", U"\u3000 \t\r\n", U"x\r\n\r\n"};
    for (const FileEncodingCase& e : encodings) {
        const size_t unit = e.mark.empty() ? 1 : 2;
        for (const std::u32string& sequence : sequences) {
            const size_t sequenceBytes = EncodeAs(sequence, e.iconvName).size();
            // into runs from 0 through the sequence's full length, so the block end falls before
            // the sequence, at each unit inside it, and right after it.
            for (size_t into = 0; into <= sequenceBytes; into += unit) {
                // Lines of "x" up to the sequence, so that it ends the first block `into` bytes in.
                std::u32string text;
                // With 1-byte units and into = 2, before is kStreamCallLimit - 2 characters, so
                // the sequence starts two bytes before the block ends.
                const size_t before = (static_cast<size_t>(kStreamCallLimit) - into) / unit;
                // A line feed replaces every 64th character (i = 63, 127, ...) and the last one,
                // which keeps lines short and makes the sequence begin a new line.
                for (size_t i = 0; i < before; ++i) text += i % 64 == 63 || i + 1 == before ? U'\n' : U'x';
                // After the sequence, "ab" gives one more match and a blank line follows. The file
                // ends in "end" with no line break.
                text += sequence + U"ab 中文\r\n\r\nend";
                // Replaced only, replaced and blank lines deleted, blank lines deleted only.
                for (const auto& [find, deleteBlankLines] : {std::pair{U"AB", false}, {U"AB", true}, {U"", true}}) {
                    SCOPED_TRACE(std::string(e.iconvName) + ", " + std::to_string(into) + " bytes into " +
                                 EncodeAs(sequence, "UTF-8") + ", find '" + EncodeAs(find, "UTF-8") +
                                 (deleteBlankLines ? "', blank lines deleted" : "'"));
                    folder_.Put("t.txt", e.mark + EncodeAs(text, e.iconvName));
                    const ReplaceOutcome outcome = Replace(find, U"X", deleteBlankLines);
                    int64_t replaced = 0, removed = 0;
                    // Blank lines are deleted from the text after replacement, the same order the
                    // next test checks.
                    std::u32string expected = reference::Replace(text, find, U"X", &replaced);
                    if (deleteBlankLines) expected = reference::DeleteBlankLines(expected, &removed);
                    EXPECT_EQ(outcome.replacements, replaced);
                    EXPECT_EQ(outcome.blankLinesRemoved, removed);
                    EXPECT_EQ(folder_.Get("t.txt"), e.mark + EncodeAs(expected, e.iconvName));
                }
            }
        }
    }
}

// "xx" becomes two spaces (2 replacements), so that line and the "  " line are both blank and 2
// are removed. Lowercase "x" never matches inside "aBcABab".
TEST_F(ReplaceFileTest, ReplacingComesBeforeDeletingBlankLinesAndBothAreCounted) {
    folder_.Put("t.txt", "aBcABab\r\nxx\r\n  \r\nend");
    const ReplaceOutcome outcome = Replace(U"x", U" ", true);
    EXPECT_EQ(outcome.status, Status::Replaced);
    EXPECT_EQ(outcome.replacements, 2);
    EXPECT_EQ(outcome.blankLinesRemoved, 2);
    EXPECT_EQ(folder_.Get("t.txt"), "aBcABab\r\nend");
    // Each press works on what the file holds then: again, the same text is found again.
    folder_.Put("t.txt", "ab\r\nab");
    EXPECT_EQ(Replace(U"AB", U"abab", false).replacements, 2);
    EXPECT_EQ(Replace(U"AB", U"abab", false).replacements, 4);
    EXPECT_EQ(folder_.Get("t.txt"), "abababab\r\nabababab");
}

// The file holds neither the find text nor any blank line, and the second call has nothing to do.
// An unchanged inode shows the file was not swapped.
TEST_F(ReplaceFileTest, WhenNothingChangesTheFileIsNotRewritten) {
    const std::string text = Gbk(u"第一章\r\n正文\r\n");
    folder_.Put("t.txt", text);
    const std::string path = folder_.path() + "/t.txt";
    const ino_t before = Inode(path);
    EXPECT_EQ(Replace(U"风云", U"雷电", true).status, Status::NothingChanged);
    EXPECT_EQ(Replace(U"", U"", false).status, Status::NothingChanged);
    EXPECT_EQ(Inode(path), before);
    EXPECT_EQ(folder_.Get("t.txt"), text);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

TEST_F(ReplaceFileTest, WhatCannotBeDoneLeavesTheFileWholeAndNothingBeside) {
    const std::string text = "abab\r\n\r\n";
    folder_.Put("ro.txt", text);
    // Two refused attempts in a row show that the first one leaves nothing behind that changes the
    // second.
    ASSERT_EQ(chmod((folder_.path() + "/ro.txt").c_str(), 0444), 0);
    for (int press = 0; press < 2; ++press) {
        const ReplaceOutcome outcome = ReplaceInFile({folder_.Path("ro.txt"), u"ab", u"X", true});
        EXPECT_EQ(outcome.status, Status::Refused);
        EXPECT_NE(outcome.error, 0u);
        EXPECT_EQ(folder_.Get("ro.txt"), text);
    }

    // The s literal keeps the embedded NUL bytes in the string; a file holding three NULs in a row
    // is reported as NotText and left untouched.
    folder_.Put("zeros.bin", "ab\0\0\0cd"s);
    EXPECT_EQ(ReplaceInFile({folder_.Path("zeros.bin"), u"ab", u"X", false}).status, Status::NotText);
    EXPECT_EQ(folder_.Get("zeros.bin"), "ab\0\0\0cd"s);

    const ReplaceOutcome missing = ReplaceInFile({folder_.Path("missing.txt"), u"ab", u"X", false});
    EXPECT_EQ(missing.status, Status::Unreadable);
    EXPECT_NE(missing.error, 0u);
    // An empty path is reported as Unreadable, the same as a missing file.
    EXPECT_EQ(ReplaceInFile({std::filesystem::path(), u"ab", u"X", false}).status, Status::Unreadable);

    // A replacement that GBK cannot hold is named before anything is written.
    folder_.Put("gbk.txt", "ab");
    // The expectation shows that this ASCII-only file is handled as GBK. 한 is in the replacement,
    // so unencodableInFind is false.
    const ReplaceOutcome hangul = ReplaceInFile({folder_.Path("gbk.txt"), u"ab", u"한", false});
    EXPECT_EQ(hangul.status, Status::Unencodable);
    EXPECT_EQ(hangul.unencodable, char32_t{0xD55C});
    EXPECT_FALSE(hangul.unencodableInFind);
    EXPECT_EQ(folder_.Get("gbk.txt"), "ab");
    // The extra parentheses stop the braced list's commas from splitting the macro's arguments.
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"ro.txt", "zeros.bin", "gbk.txt"}));
}

// The callback receives the bytes done and the total. The test checks that done strictly increases
// and that both end at the file's size of 3 MiB + 5.
TEST_F(ReplaceFileTest, ProgressIsToldAndCanStopTheWork) {
    const std::string text(3 * 1024 * 1024 + 5, 'a');
    folder_.Put("t.txt", text);
    int64_t lastDone = 0, total = 0;
    const ReplaceOutcome done = ReplaceInFile({folder_.Path("t.txt"), u"a", u"b", false}, [&](int64_t d, int64_t t) {
        EXPECT_GT(d, lastDone);
        lastDone = d;
        total = t;
        return true;
    });
    EXPECT_EQ(done.status, Status::Replaced);
    EXPECT_EQ(lastDone, static_cast<int64_t>(text.size()));
    EXPECT_EQ(total, static_cast<int64_t>(text.size()));

    // Returning false from the first callback gives Stopped, and the file still holds the previous
    // call's all-'b' result, with no leftovers.
    const ReplaceOutcome stopped =
        ReplaceInFile({folder_.Path("t.txt"), u"b", u"c", false}, [](int64_t, int64_t) { return false; });
    EXPECT_EQ(stopped.status, Status::Stopped);
    EXPECT_EQ(folder_.Get("t.txt"), std::string(text.size(), 'b'));
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

// Natively nothing keeps another writer out: the change it makes while the file is read is found
// before the swap, and kept.
TEST_F(ReplaceFileTest, AFileWrittenByAnotherWhileItIsReadIsNotReplaced) {
    const std::string text(3 * 1024 * 1024, 'a');
    folder_.Put("t.txt", text);
    bool written = false;
    const ReplaceOutcome outcome = ReplaceInFile({folder_.Path("t.txt"), u"a", u"b", false}, [&](int64_t, int64_t) {
        // Only the first callback appends "more" to the file being read; the change is found, the
        // outcome is Busy, and the appended bytes stay.
        if (!written) std::ofstream(folder_.Path("t.txt"), std::ios::binary | std::ios::app) << "more";
        written = true;
        return true;
    });
    EXPECT_EQ(outcome.status, Status::Busy);
    EXPECT_EQ(folder_.Get("t.txt"), text + "more");
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

// The temporary name adds ".n.tmp" to the whole name. The backup puts （替换前） before the last
// extension and appends n only when n is above 1, so ("a.b.txt", 12) gives a.b（替换前12）.txt.
TEST(ReplaceNames, TheNewVersionAndTheBackupAreNamedAfterTheFile) {
    const struct {
        const char* path;
        int64_t n;
        const char* replacement;
        const char* backup;
    } cases[] = {
        {"/书/长篇.txt", 1, "/书/长篇.txt.1.tmp", "/书/长篇（替换前）.txt"},
        {"/书/长篇.txt", 2, "/书/长篇.txt.2.tmp", "/书/长篇（替换前2）.txt"},
        {"/书/a.b.txt", 12, "/书/a.b.txt.12.tmp", "/书/a.b（替换前12）.txt"},
        {"/书/README", 1, "/书/README.1.tmp", "/书/README（替换前）"},
        // A dot that begins the name, or is in a folder's name, begins no extension.
        {"/书/.profile", 1, "/书/.profile.1.tmp", "/书/.profile（替换前）"},
        {"/书.d/长篇", 1, "/书.d/长篇.1.tmp", "/书.d/长篇（替换前）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplacementNameOf(c.path, c.n).native(), c.replacement);
        EXPECT_EQ(BackupNameOf(c.path, c.n).native(), c.backup);
    }
}

// The limit counts bytes after the byte-order mark. In UTF-16BE, 第一章ab takes 10 bytes and 😀 a
// 4-byte pair, so 14 includes 😀 whole while 13 or 12 leaves half a pair, which is dropped. In
// CP936, 5 bytes cut 章 and give 第一. A missing file gives an empty string.
TEST_F(ReplaceFileTest, TheStartShownIsDecodedAndEndsOnAWholeCharacter) {
    struct StartCase {
        const char* iconvName;
        std::string mark;
        size_t limit;
        std::u16string expected;
    };
    const std::u32string text = U"第一章ab😀";
    const StartCase cases[] = {
        {"CP936", "", 100, u"第一章ab"},
        {"CP936", "", 5, u"第一"},
        {"UTF-8", "\xEF\xBB\xBF", 100, u"第一章ab😀"},
        {"UTF-8", "", 11, u"第一章ab"},
        {"UTF-16LE", "\xFF\xFE", 12, u"第一章ab"},
        {"UTF-16BE", "\xFE\xFF", 13, u"第一章ab"},
        {"UTF-16BE", "\xFE\xFF", 14, u"第一章ab😀"},
    };
    for (const StartCase& c : cases) {
        std::u32string t = text;
        if (std::string(c.iconvName) == "CP936") std::erase(t, char32_t{0x1F600});
        folder_.Put("t.txt", c.mark + EncodeAs(t, c.iconvName));
        EXPECT_EQ(FileTextStart(folder_.Path("t.txt"), c.limit), c.expected) << c.iconvName << " " << c.limit;
    }
    EXPECT_EQ(FileTextStart(folder_.Path("missing.txt"), 100), u"");
}

}  // namespace
