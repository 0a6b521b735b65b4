// What an interrupted replace or split leaves, found by its names, and the pages' questions about it:
// nothing is moved without a 是, a 是 moves the leftovers to the Recycle Bin, and a backup whose file
// is missing can take that name back.
#include "app/ReplacePage.h"
#include "app/SplitPage.h"
#include "runtime/Leftovers.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/app/TestContext.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Substring test used to check parts of the long question texts without matching them whole.
bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// Reduces a leftover to its file name and kind, so expected lists can be written as plain values
// and compared with the defaulted ==.
struct Found {
    std::wstring name;
    Leftover::Kind kind;
    bool operator==(const Found&) const = default;
};

// The names are sorted by wchar_t value, so the comparison does not depend on the order the finder
// returns them. For example, "长篇.txt.1.tmp" sorts before "长篇.txt.12.tmp" because '.' < '2', and
// "长篇（替换前2）.txt" sorts before "长篇（替换前）.txt" because '2' (0x32) < '）' (0xFF09).
std::vector<Found> Names(const std::vector<Leftover>& leftovers) {
    std::vector<Found> names;
    for (const Leftover& leftover : leftovers) names.push_back({leftover.path.filename().wstring(), leftover.kind});
    std::sort(names.begin(), names.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return names;
}

// Lets gtest print a Found by its name alone when an expectation fails.
void PrintTo(const Found& found, std::ostream* out) { *out << testing::PrintToString(found.name); }

TEST(LeftoversTest, TheNamesOfAReplacesFilesAreFoundBesideItAndNoOthers) {
    TestFolder folder;
    using Kind = Leftover::Kind;
    for (const wchar_t* name :
         {L"长篇.txt", L"长篇.txt.1.tmp", L"长篇.txt.12.tmp", L"长篇（替换前）.txt", L"长篇（替换前2）.txt",
          // Not the program's: no number, another name, another extension, a number the swap never gives.
          L"长篇.txt.tmp", L"长篇.txt.x.tmp", L"长篇2.txt.1.tmp", L"长篇（替换前）.doc", L"长篇（替换前1）.txt",
          L"长篇（替换前02）.txt", L"长篇（备份）.txt", L"短篇（替换前）.txt"})
        folder.Put(name, "x");
    const std::vector<Found> expected = {
        {L"长篇.txt.1.tmp", Kind::Replacement},
        {L"长篇.txt.12.tmp", Kind::Replacement},
        {L"长篇（替换前2）.txt", Kind::Backup},
        {L"长篇（替换前）.txt", Kind::Backup},
    };
    EXPECT_EQ(Names(FindReplaceLeftovers(folder.Wide(L"长篇.txt"))), expected);
    // In any case, as Windows compares names.
    EXPECT_EQ(Names(FindReplaceLeftovers(folder.Wide(L"长篇.TXT"))).size(), 4u);
    // "短篇（替换前）.txt" in the folder does not count for "短篇.doc": the backup names found here keep
    // the extension of the file they were made for.
    EXPECT_TRUE(FindReplaceLeftovers(folder.Wide(L"短篇.doc")).empty());
}

TEST(LeftoversTest, ABackupOpenedWhileItsFileIsMissingCanTakeItsNameBack) {
    TestFolder folder;
    folder.Put(L"长篇（替换前）.txt", "original");
    // The file asked about is itself the backup; it is found as a leftover whose madeFor is the
    // name without "（替换前）", which does not exist yet.
    const std::vector<Leftover> found = FindReplaceLeftovers(folder.Wide(L"长篇（替换前）.txt"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, Leftover::Kind::Backup);
    EXPECT_FALSE(found[0].madeForExists);
    EXPECT_EQ(found[0].madeFor.wstring(), folder.Wide(L"长篇.txt"));
    SystemError error = 0;
    // RestoreBackup renames the backup to its file's name, so only 长篇.txt remains, holding the
    // backup's bytes.
    ASSERT_TRUE(RestoreBackup(found[0], &error));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"长篇.txt"});
    EXPECT_EQ(folder.Get(L"长篇.txt"), "original");

    // With the file there again, a backup is only a leftover beside it, and never goes over it.
    folder.Put(L"长篇（替换前）.txt", "older");
    EXPECT_TRUE(FindReplaceLeftovers(folder.Wide(L"长篇（替换前）.txt")).empty());
    // The Leftover here claims madeForExists is false, yet the restore is still refused and 长篇.txt
    // keeps "original". The fields are given in the order kind, path, madeFor, madeForExists.
    EXPECT_FALSE(RestoreBackup(
        {Leftover::Kind::Backup, folder.Wide(L"长篇（替换前）.txt"), folder.Wide(L"长篇.txt"), false}, &error));
    EXPECT_EQ(folder.Get(L"长篇.txt"), "original");
}

TEST(LeftoversTest, UnfinishedPiecesAreThoseOfTheNameOnly) {
    TestFolder folder;
    // Only the .txt.tmp names with the 长篇 stem count as pieces. "_01" and "_002" followed by a
    // title are accepted, "_1" is not, and neither are the finished piece, a ".1.tmp" name, or
    // another stem.
    for (const wchar_t* name : {L"长篇_01.txt", L"长篇_01.txt.tmp", L"长篇_002_第二章 风云.txt.tmp", L"长篇_1.txt.tmp",
                                L"长篇_01.txt.1.tmp", L"长篇二_01.txt.tmp", L"短篇_01.txt.tmp"})
        folder.Put(name, "x");
    const std::vector<Found> expected = {{L"长篇_002_第二章 风云.txt.tmp", Leftover::Kind::Piece},
                                         {L"长篇_01.txt.tmp", Leftover::Kind::Piece}};
    // The split finder takes the output folder and the naming stem, not a source file.
    EXPECT_EQ(Names(FindSplitLeftovers(folder.Wide(), u"长篇")), expected);
}

// TearDown also calls TakeOutOfTrash with 留下, the name these tests send to the Recycle Bin.
class ReplaceLeftoversTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadWindow(page)); }
    void TearDown() override {
        page.Destroy();
        TakeOutOfTrash(L"留下");
    }
    // Scripts the file dialog's answer, then clicks the open button as a user would.
    void Open(const std::wstring& name) {
        dialogs.chosenFile = folder.Wide(name);
        page.OnOpenTextClick();
    }

    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    ReplacePage page{context};
};

TEST_F(ReplaceLeftoversTest, OpeningAFileNamesWhatAnInterruptedReplaceLeftAndKeepsItWithoutAYes) {
    folder.Put(L"留下.txt", "abab");
    folder.Put(L"留下.txt.1.tmp", "XX");
    folder.Put(L"留下（替换前）.txt", "older");
    // A single 否 answers the open's question: all three files stay and the text still opens.
    dialogs.answers = {IDNO};
    Open(L"留下.txt");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::wstring& question = dialogs.messages[0];
    EXPECT_TRUE(Holds(question, L"上次替换或分割没有完成，留下了2个文件：")) << question;
    EXPECT_TRUE(Holds(question, folder.Wide(L"留下.txt.1.tmp") + L"（未完成的替换写出的新文本）")) << question;
    EXPECT_TRUE(Holds(question, folder.Wide(L"留下（替换前）.txt") + L"（替换前的原文件）")) << question;
    EXPECT_TRUE(Holds(question, L"要把它们放入回收站吗？选“否”则保留原样。")) << question;
    EXPECT_EQ(folder.Names().size(), 3u);
    EXPECT_EQ(page.编辑框3.Text(), std::wstring(L"abab"));

    // Asked again before the replace; now yes: both go to the Recycle Bin, and the replace goes on.
    dialogs.answers = {IDYES};
    page.编辑框1.SetText(L"ab");
    page.编辑框2.SetText(L"X");
    page.OnReplaceClick();
    ASSERT_TRUE(PumpUntil([this] { return !page.ReplaceRunning(); }));
    // messages[1] is the same question asked again before the replace. With both leftovers moved,
    // "abab" with "ab" replaced by "X" becomes "XX".
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(Holds(dialogs.messages[1], L"留下了2个文件")) << dialogs.messages[1];
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"留下.txt"});
    EXPECT_EQ(folder.Get(L"留下.txt"), "XX");
    const std::optional<std::filesystem::path> trash = WineTrash();
    // The Recycle Bin's contents are checked only where WineTrash finds a trash folder.
    if (trash) {
        EXPECT_TRUE(std::filesystem::exists(*trash / "files" / L"留下.txt.1.tmp"));
    }
}

TEST_F(ReplaceLeftoversTest, ABackupOpenedInPlaceOfItsMissingFileIsRestoredOnYesAndOpened) {
    folder.Put(L"留下（替换前）.txt", "whole");
    dialogs.answers = {IDYES};
    Open(L"留下（替换前）.txt");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], L"上次替换没有完成：原文件不见了，替换前的原文件还在：\r\n" +
                                       folder.Wide(L"留下（替换前）.txt") + L"\r\n要把它改回原来的名字吗？\r\n" +
                                       folder.Wide(L"留下.txt") + L"\r\n选“否”则保留原样。");
    // On 是 the backup is renamed to 留下.txt, and the label shows that name without its extension.
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"留下.txt"});
    EXPECT_EQ(page.标签3.Caption(), std::wstring(L"留下"));

    // No: the backup stays under its name, opened as it is.
    folder.Put(L"另一个（替换前）.txt", "whole");
    // 否 opens the backup under its own name and leaves it where it is.
    dialogs.answers = {IDNO};
    Open(L"另一个（替换前）.txt");
    EXPECT_TRUE(folder.Has(L"另一个（替换前）.txt"));
    EXPECT_EQ(page.标签3.Caption(), std::wstring(L"另一个（替换前）"));
}

TEST(SplitLeftoversTest, AnUnfinishedPieceInTheFolderIsNamedBeforeTheSplit) {
    TestFolder source, out;
    DialogScript dialogs;
    TestContext context;
    SplitPage page{context};
    ASSERT_TRUE(LoadWindow(page));
    source.Put(L"留下.txt", "abcdef");
    out.Put(L"留下_01.txt.tmp", "abc");
    page.打开路径编辑框.SetText(source.Wide(L"留下.txt"));
    page.保存路径编辑框.SetText(out.Wide());
    page.分割长度编辑框.SetText(L"1");
    page.命名编辑框.SetText(L"留下");
    // 否 keeps the leftover piece; IDOK answers a later message from the same split.
    dialogs.answers = {IDNO, IDOK};
    page.OnSplitClick();
    ASSERT_TRUE(PumpUntil([&] { return !page.SplitRunning(); }));
    ASSERT_GE(dialogs.messages.size(), 2u);
    // The list gives each leftover on its own line with its description, here one unfinished split
    // piece.
    EXPECT_EQ(dialogs.messages[0], L"上次替换或分割没有完成，留下了1个文件：\n" + out.Wide(L"留下_01.txt.tmp") +
                                       L"（未写完的分割文本）\n要把它们放入回收站吗？选“否”则保留原样。");
    // Kept on 否, until the split writes that piece and its temporary name goes with it.
    EXPECT_EQ(out.Names(), std::set<std::wstring>{L"留下_01.txt"});
    EXPECT_EQ(out.Get(L"留下_01.txt"), "abcdef");
    page.Destroy();
}

}  // namespace
