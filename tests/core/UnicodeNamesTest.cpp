// Splitting and replacing files whose folders and names hold characters of several scripts, inside
// GBK and beyond it. Natively a name is UTF-8 on disk: the files are made and looked for by their
// names as iconv encodes them, never through the paths the code under test builds.
#include "runtime/FileEncoding.h"
#include "runtime/Replace.h"
#include "runtime/Split.h"
#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The label only names the case in SCOPED_TRACE; folder and name are UTF-16 and reach the disk
// through Utf8.
struct NameCase {
    const char* what;
    std::u16string folder;
    std::u16string name;
};

// The emoji and 𠀀 lie beyond U+FFFF, so they take surrogate pairs in UTF-16 and four bytes in
// UTF-8.
const NameCase kNames[] = {
    {"Latin with accents", u"Café", u"Émile é"},
    {"sharp s", u"Straße", u"Großes Buch"},
    {"Hangul", u"한국어", u"한국어 소설"},
    {"an emoji", u"😀 books", u"😀"},
    {"a character beyond the BMP", u"𠀀", u"𠀀𠀁 长篇"},
    {"GBK's own", u"书", u"长篇"},
};

// Gives an empty set when the folder cannot be opened, so a missing folder fails the comparison
// instead of crashing.
std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        closedir(dir);
    }
    return names;
}

// A file that cannot be opened reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every case makes its own folder under the one TempFolder, so NamesIn sees only that case's
// files.
class UnicodeNames : public ::testing::Test {
protected:
    // The case's folder made under the test's own, and the disk's name of it.
    std::string MakeFolder(const NameCase& c) {
        // The path is joined from iconv's UTF-8 bytes and not from PathInFolder, so the test's
        // names never come from the code it checks.
        const std::string folder = folder_.path() + "/" + Utf8(c.folder);
        EXPECT_EQ(mkdir(folder.c_str(), 0755), 0) << folder;
        return folder;
    }

    TempFolder folder_;
};

TEST_F(UnicodeNames, PiecesLandBesideTheSourceNamedAfterIt) {
    std::string text;
    // 250 copies of ten digits make 2500 bytes, and pieces of 1024 bytes give 1024 + 1024 + 452,
    // hence three pieces.
    for (int i = 0; i < 250; ++i) text += "0123456789";
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string folder = MakeFolder(c);
        const std::string stem = Utf8(c.name);
        std::ofstream(folder + "/" + stem + ".txt", std::ios::binary) << text;

        // The code under test builds its paths from the UTF-16 names; the next check holds its
        // native bytes to the iconv spelling.
        const std::filesystem::path runtimeFolder = PathInFolder(folder_.path(), c.folder);
        const std::filesystem::path source = PathInFolder(runtimeFolder, c.name + u".txt");
        EXPECT_EQ(source.native(), folder + "/" + stem + ".txt");
        const FileEncoding found = DetectFileEncoding(source);
        ASSERT_EQ(found.status, FileEncoding::Status::Text);
        SplitPlan plan;
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit({source, found.detected, found.size}, 1024, &plan, &error));
        ASSERT_EQ(plan.count, 3);
        const SplitOutcome outcome = WritePieces(plan, runtimeFolder, c.name);
        EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
        EXPECT_EQ(outcome.written, 3);
        EXPECT_EQ(outcome.firstWritten.native(), folder + "/" + stem + "_01.txt");
        EXPECT_EQ(outcome.lastWritten.native(), folder + "/" + stem + "_03.txt");

        // The set shows that the three pieces are the only new files, and the last check shows
        // that the source is left whole.
        EXPECT_EQ(NamesIn(folder),
                  (std::set<std::string>{stem + ".txt", stem + "_01.txt", stem + "_02.txt", stem + "_03.txt"}));
        EXPECT_EQ(Read(folder + "/" + stem + "_01.txt"), text.substr(0, 1024));
        EXPECT_EQ(Read(folder + "/" + stem + "_02.txt"), text.substr(1024, 1024));
        EXPECT_EQ(Read(folder + "/" + stem + "_03.txt"), text.substr(2048));
        EXPECT_EQ(Read(folder + "/" + stem + ".txt"), text);
    }
}

TEST_F(UnicodeNames, AReplacementTakesTheFilesPlaceAndLeavesNothingBeside) {
    // "ab" occurs three times, and the expected result has one "\r\n" fewer, so the empty line is
    // dropped as well.
    const std::string text = EncodeAs(U"ab 한 ab\r\n\r\n𠀀ab", "UTF-8");
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string folder = MakeFolder(c);
        const std::string stem = Utf8(c.name);
        std::ofstream(folder + "/" + stem + ".txt", std::ios::binary) << text;

        const std::filesystem::path path = PathInFolder(PathInFolder(folder_.path(), c.folder), c.name + u".txt");
        // The text is shorter than 100 characters, so the whole decoded text comes back, with 한
        // and 𠀀 intact.
        EXPECT_EQ(FileTextStart(path, 100), u"ab 한 ab\r\n\r\n𠀀ab");
        const ReplaceOutcome outcome = ReplaceInFile({path, u"ab", u"é", true});
        EXPECT_EQ(outcome.status, ReplaceOutcome::Status::Replaced);
        EXPECT_EQ(outcome.replacements, 3);
        EXPECT_EQ(Read(folder + "/" + stem + ".txt"), EncodeAs(U"é 한 é\r\n𠀀é", "UTF-8"));
        // No temporary or backup file may stay beside the replaced file.
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{stem + ".txt"});
    }
}

}  // namespace
