// The pieces of an earlier split found by listing a real folder, told apart from files that only look
// like them, and seen against the split about to be written; and piece paths joined on Windows.
#include "runtime/OldPiecesWin32.h"
#include "runtime/Split.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(PiecePathWin32, FolderAndNameAreJoinedByExactlyOneSeparator) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"T:\\", L"T:\\a_01.txt"},
        {L"D:\\书", L"D:\\书\\a_01.txt"},
        {L"D:\\书\\", L"D:\\书\\a_01.txt"},
        {L"D:/书/", L"D:/书/a_01.txt"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\a_01.txt"},
        {L"D:\\Amélie的书 한국 😀", L"D:\\Amélie的书 한국 😀\\a_01.txt"},
    };
    for (const auto& [folder, path] : cases) {
        EXPECT_EQ(PathInFolder(folder, u"a_01.txt").wstring(), path) << folder;
        EXPECT_EQ(PiecePath(folder, u"a", 1, 2).wstring(), path) << folder;
    }
}

// A plan of count pieces of the source, as PlanSplit would leave it for the names.
SplitPlan Plan(const std::wstring& source, int64_t count, std::vector<std::u16string> headings = {}) {
    SplitPlan plan;
    plan.source.path = source;
    plan.source.size = 6;
    plan.count = count;
    plan.digits = PieceNumberWidth(count);
    if (!headings.empty()) plan.choice = {SplitMode::ByChapters, PieceNaming::NumberAndHeading};
    plan.headings = std::move(headings);
    return plan;
}

// The file names of the pieces found, in their order, each marked "=" when the plan writes over it.
std::vector<std::wstring> Described(const OldPieces& old) {
    std::vector<std::wstring> names;
    for (const OldPiece& piece : old.pieces) {
        const std::wstring path = piece.path.wstring();
        names.push_back(path.substr(path.find_last_of(L'\\') + 1) + (piece.overwritten ? L" =" : L""));
    }
    return names;
}

class OldPiecesTest : public ::testing::Test {
protected:
    void Put(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) folder.Put(name, "piece");
    }
    TestFolder folder;
    TestFolder elsewhere;
};

TEST_F(OldPiecesTest, EveryWidthAndCaseIsFoundAndLookAlikesAreNot) {
    Put({L"长篇_01.txt", L"长篇_02.Txt", L"长篇_04.txt", L"长篇_001.txt", L"长篇_116.TXT", L"长篇_00.txt",
         L"长篇_01_第一章 开端.txt", L"长篇_07_Chapter 7_ Home.txt"});
    // Only look like pieces: one digit, something after the number that is no chapter heading (a piece
    // split again gives 长篇_01_01.txt), another base name, another extension.
    Put({L"长篇_1.txt", L"长篇_01x.txt", L"长篇_01_01.txt", L"长篇_01_笔记.txt", L"长篇_.txt", L"长篇续_01.txt",
         L"x长篇_01.txt", L"长篇_01.txt.bak", L"长篇_01.text", L"长篇.txt"});
    std::filesystem::create_directory(folder.Wide(L"长篇_05.txt"));
    const OldPieces old = FindOldPieces(Plan(elsewhere.Wide(L"长篇.txt"), 3), folder.Wide(), u"长篇");
    EXPECT_EQ(Described(old), (std::vector<std::wstring>{L"长篇_00.txt", L"长篇_001.txt", L"长篇_01.txt =",
                                                         L"长篇_01_第一章 开端.txt", L"长篇_02.Txt =", L"长篇_04.txt",
                                                         L"长篇_07_Chapter 7_ Home.txt", L"长篇_116.TXT"}));
    EXPECT_EQ(old.Count(), 8);
    EXPECT_EQ(old.OverwrittenCount(), 2);
    EXPECT_EQ(old.NotOverwritten().size(), 6u);
    EXPECT_EQ(old.pieces[0].path.wstring(), folder.Wide() + L"\\长篇_00.txt");
    EXPECT_TRUE(old.overwrittenSource.empty());

    // The base name in any case, as Windows compares names; and a name that only begins like it.
    Put({L"BOOK_01.txt", L"book_09.TXT", L"Book_1.txt", L"bookish_01.txt"});
    EXPECT_EQ(Described(FindOldPieces(Plan(elsewhere.Wide(L"b.txt"), 2), folder.Wide(), u"Book")),
              (std::vector<std::wstring>{L"BOOK_01.txt =", L"book_09.TXT"}));
    EXPECT_EQ(FindOldPieces(Plan(elsewhere.Wide(L"b.txt"), 2), folder.Wide(), u"无").Count(), 0);
    EXPECT_EQ(FindOldPieces(Plan(elsewhere.Wide(L"b.txt"), 2), folder.Wide(L"没有"), u"长篇").Count(), 0);
}

TEST_F(OldPiecesTest, PiecesNamedByHeadingsAreWrittenOverOnlyUnderTheirOwnName) {
    Put({L"长篇_01_第一章 开端.txt", L"长篇_01.txt", L"长篇_02.txt", L"长篇_03_第三章.txt", L"长篇_03_附录.txt"});
    // The plan's own names are found even when their heading part is no chapter heading.
    const OldPieces old =
        FindOldPieces(Plan(elsewhere.Wide(L"长篇.txt"), 3, {u"第一章 开端", u"", u"附录"}), folder.Wide(), u"长篇");
    EXPECT_EQ(Described(old), (std::vector<std::wstring>{L"长篇_01.txt", L"长篇_01_第一章 开端.txt =", L"长篇_02.txt =",
                                                         L"长篇_03_第三章.txt", L"长篇_03_附录.txt ="}));
}

TEST_F(OldPiecesTest, TheFileBeingSplitIsNeverMovedAndMustNotBeWrittenOver) {
    folder.Put(L"长篇_01.txt", "piece");
    folder.Put(L"长篇_02.txt", "source");
    folder.Put(L"长篇_05.txt", "source");  // as long as the source, but another file
    // Not written over: it stays, and is no old piece.
    OldPieces old = FindOldPieces(Plan(folder.Wide(L"长篇_05.txt"), 3), folder.Wide(), u"长篇");
    EXPECT_EQ(Described(old), (std::vector<std::wstring>{L"长篇_01.txt =", L"长篇_02.txt ="}));
    EXPECT_TRUE(old.overwrittenSource.empty());
    // Written over: the split must be refused, whatever spelling of its path the user gave.
    old = FindOldPieces(Plan(folder.Wide(L"长篇_02.TXT"), 3), folder.Wide() + L"\\", u"长篇");
    EXPECT_EQ(old.overwrittenSource.wstring(), folder.Wide() + L"\\长篇_02.txt");
}

TEST_F(OldPiecesTest, RecyclingTellsWhichPiecesWentAndWhichStayed) {
    // A name no other run has put in the Recycle Bin.
    const std::wstring name =
        L"回收片" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
    const std::wstring fourth = name + L"_04.txt", fifth = name + L"_05.txt";
    folder.Put(fourth, "old");
    folder.Put(fifth, "old");
    const std::wstring missing = folder.Wide(name + L"_06.txt");
    // Another program holds the fifth without letting it be deleted: the Recycle Bin cannot take it.
    HANDLE held =
        CreateFileW(folder.Wide(fifth).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const PieceRecycling recycling = RecycleOldPieces({folder.Wide(fourth), folder.Wide(fifth), missing});
    CloseHandle(held);
    TakeOutOfTrash(name);
    EXPECT_FALSE(folder.Has(fourth));
    EXPECT_TRUE(folder.Has(fifth));
    EXPECT_EQ(recycling.left, std::vector<std::filesystem::path>{folder.Wide(fifth)});
    // A piece someone else removed meanwhile is not counted.
    EXPECT_EQ(recycling.recycled, 1);
}

}  // namespace
