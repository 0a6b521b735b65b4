// Splitting text files into pieces on real files natively: sizes and names, cuts between whole
// characters of every encoding (checked against cuts computed from iconv's encoding of each character
// alone, and by iconv decoding every piece), stopping, and failures that leave nothing half written.
#include "runtime/Split.h"

#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PieceSizeFromKb, BytesFromKbWithTheFractionDropped) {
    const std::pair<double, int64_t> cases[] = {
        {2000, 2048000},
        {1, 1024},
        {0.5, 512},
        {1.5, 1536},
        {0.001, 1},
        {1.0 / 1024, 1},
        {3000000, 3072000000},
        {1e300, std::numeric_limits<int64_t>::max()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int64_t>::max()},
    };
    for (const auto& [kb, bytes] : cases) EXPECT_EQ(PieceSizeFromKb(kb), std::optional<int64_t>(bytes)) << kb;
}

TEST(PieceSizeFromKb, RefusesSizesThatCannotWork) {
    const double refused[] = {
        0,           1e-7, -1e-7, 5e-8, -1, -2000, 0.0009, 1.0 / 1024 - 1e-9, -std::numeric_limits<double>::infinity(),
        std::nan("")};
    for (double size : refused) EXPECT_FALSE(PieceSizeFromKb(size).has_value()) << size;
}

TEST(PieceNaming, NumbersArePaddedToTheWidthTheCountNeeds) {
    const std::pair<int64_t, int> widths[] = {{1, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}, {12345, 5}};
    for (const auto& [count, width] : widths) EXPECT_EQ(PieceNumberWidth(count), width) << count;
    const std::tuple<int64_t, int, const char16_t*> numbers[] = {
        {1, 2, u"01"},  {9, 2, u"09"},    {10, 2, u"10"},   {99, 2, u"99"},
        {1, 3, u"001"}, {100, 3, u"100"}, {150, 3, u"150"}, {7, 4, u"0007"},
    };
    for (const auto& [i, digits, expected] : numbers) EXPECT_EQ(PieceNumber(i, digits), expected) << i;
    // Natively a path holds UTF-8.
    EXPECT_EQ(PiecePath("书", u"长篇", 3, 2).native(), "书/长篇_03.txt");
    EXPECT_EQ(PiecePath("out", u"", 1, 2).native(), "out/_01.txt");
}

// Natively only "/" separates; the Windows forms are checked by the Windows tests.
TEST(PieceNaming, FolderAndNameAreJoinedByExactlyOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"out", "out/a_01.txt"},
        {"out/", "out/a_01.txt"},
        {"/", "/a_01.txt"},
        {"书/", "书/a_01.txt"},
        {"out//", "out//a_01.txt"},
        // A backslash is part of a name here.
        {"out\\", "out\\/a_01.txt"},
    };
    for (const auto& [folder, path] : cases) {
        EXPECT_EQ(PathInFolder(folder, u"a_01.txt").native(), path) << folder;
        EXPECT_EQ(PiecePath(folder, u"a", 1, 2).native(), path) << folder;
    }
}

TEST(PieceNaming, TheRestOfAPiecesNameIsANumberAndMaybeAHeading) {
    struct Case {
        std::u16string tail;
        bool piece;
        std::u16string digits{};
        std::u16string heading{};
    };
    const Case cases[] = {
        {u"01.txt", true, u"01", u""},
        {u"001.TXT", true, u"001", u""},
        {u"12345.Txt", true, u"12345", u""},
        {u"00.txt", true, u"00", u""},
        {u"01_第一章 开端.txt", true, u"01", u"第一章 开端"},
        {u"150_Chapter 12_ Home.txt", true, u"150", u"Chapter 12_ Home"},
        {u"02_序章.TXT", true, u"02", u"序章"},
        // Splits number from 01: a single digit is some other file.
        {u"1.txt", false},
        {u"01x.txt", false},
        {u"01 .txt", false},
        {u"01.txt.txt", false},
        {u"01.text", false},
        {u"01", false},
        {u".txt", false},
        {u"", false},
        {u"x01.txt", false},
        {u"０１.txt", false},
        // After the number only a chapter heading: the pieces of a piece split again stay apart.
        {u"01_01.txt", false},
        {u"01_.txt", false},
        {u"01_notes.txt", false},
        {u"01_第一章.txt.bak", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::optional<PieceNameTail> tail = ReadPieceNameTail(c.tail);
        ASSERT_EQ(tail.has_value(), c.piece) << "case " << i;
        if (!tail) continue;
        EXPECT_EQ(std::u16string(tail->digits), c.digits);
        EXPECT_EQ(std::u16string(tail->heading), c.heading);
    }
}

std::string PieceName(int64_t i, int digits) { return "p_" + Utf8(PieceNumber(i, digits)) + ".txt"; }

// A text as its characters, each encoded alone by iconv, so that the boundaries are known without
// the code under test.
struct EncodedText {
    std::string bom;
    std::vector<std::string> characters;

    std::string Bytes() const {
        std::string bytes = bom;
        for (const std::string& c : characters) bytes += c;
        return bytes;
    }
    EncodedText Prefix(size_t count) const {
        EncodedText prefix{bom, characters};
        if (count < characters.size()) prefix.characters.resize(count);
        return prefix;
    }
    // The pieces a split into pieces of size bytes must give: as many whole characters as fit after
    // the mark, at least one.
    std::vector<std::string> Pieces(int64_t size) const {
        std::vector<std::string> pieces;
        size_t i = 0;
        while (i < characters.size()) {
            std::string piece = bom + characters[i++];
            while (i < characters.size() && static_cast<int64_t>(piece.size() + characters[i].size()) <= size)
                piece += characters[i++];
            pieces.push_back(piece);
        }
        return pieces;
    }
};

EncodedText Encode(const std::u32string& text, const char* iconvName, bool withBom) {
    EncodedText encoded;
    if (withBom) encoded.bom = EncodeAs(U"\xFEFF", iconvName);
    std::map<char32_t, std::string> known;
    for (char32_t c : text) {
        auto found = known.find(c);
        if (found == known.end()) found = known.emplace(c, EncodeAs(std::u32string(1, c), iconvName)).first;
        encoded.characters.push_back(found->second);
    }
    return encoded;
}

std::u32string Repeat(const std::u32string& text, size_t times) {
    std::u32string all;
    for (size_t i = 0; i < times; ++i) all += text;
    return all;
}

// Chinese with ASCII, punctuation and line breaks, as in novels.
const std::u32string kNovel = U"第一章 天下大势，分久必合，合久必分。Chapter 1: \"ab\" — 周末七国分争。\r\n";
// Characters that take four bytes in GB18030 and UTF-8 and a surrogate pair in UTF-16.
const std::u32string kFourByte = U"𠀀𠀁古😀文𪚥\r\n";

struct EncodingCase {
    const char* what;
    const char* iconvName;
    TextEncoding encoding;
    bool withBom;
    std::u32string text;
};

const EncodingCase kEncodings[] = {
    {"GBK", "GBK", TextEncoding::Gbk, false, Repeat(kNovel, 40)},
    {"GB18030 four-byte", "GB18030", TextEncoding::Gbk, false, Repeat(kNovel + kFourByte, 40)},
    {"UTF-8", "UTF-8", TextEncoding::Utf8, false, Repeat(kNovel + kFourByte, 40)},
    {"UTF-8 with BOM", "UTF-8", TextEncoding::Utf8, true, Repeat(kNovel + kFourByte, 40)},
    {"UTF-16 LE with BOM", "UTF-16LE", TextEncoding::Utf16Le, true, Repeat(kNovel + kFourByte, 40)},
    {"UTF-16 BE with BOM", "UTF-16BE", TextEncoding::Utf16Be, true, Repeat(kNovel + kFourByte, 40)},
    {"UTF-16 LE without BOM", "UTF-16LE", TextEncoding::Utf16Le, false, Repeat(kNovel + kFourByte, 40)},
    // 0x1A and the rest after it are text like any other.
    {"ASCII", "ASCII", TextEncoding::Gbk, false, Repeat(U"Call me Ishmael.\x1A Some years ago\r\n", 80)},
    // Longer than the look-back before a cut without a byte below 0x30: the cut is found from the
    // piece's start.
    {"GBK without line breaks", "GBK", TextEncoding::Gbk, false, Repeat(U"天下大势分久必合合久必分", 2000)},
};

// Piece sizes that fall inside characters of every encoding, from less than a mark and one character
// to pieces larger than the look-back before a cut.
const int64_t kSizes[] = {1, 2, 3, 5, 7, 64, 1001, 4097, 20001, 40000, 1 << 30};

class SplitFiles : public ::testing::Test {
protected:
    SplitSource Source(const std::string& name, const std::string& bytes, TextEncoding encoding, int bomLength) {
        folder_.Put(name, bytes);
        return {.path = folder_.Path(name),
                .encoding = {.encoding = encoding, .bomLength = bomLength},
                .size = static_cast<int64_t>(bytes.size())};
    }
    SplitPlan Plan(const SplitSource& source, int64_t pieceSize) {
        SplitPlan plan;
        SystemError error = 0;
        EXPECT_TRUE(PlanSplit(source, pieceSize, &plan, &error));
        return plan;
    }
    TempFolder folder_;
};

TEST_F(SplitFiles, EveryEncodingIsCutBetweenWholeCharacters) {
    const TempFolder out;
    for (const EncodingCase& c : kEncodings) {
        const EncodedText whole = Encode(c.text, c.iconvName, c.withBom);
        for (int64_t size : kSizes) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(size) + " bytes");
            // Tiny pieces of the text's start: thousands of files would tell no more.
            const EncodedText text = size < 1000 ? whole.Prefix(120) : whole;
            const std::string bytes = text.Bytes();
            const SplitSource source = Source("book.txt", bytes, c.encoding, static_cast<int>(text.bom.size()));
            const std::vector<std::string> expected = text.Pieces(size);
            const SplitPlan plan = Plan(source, size);
            ASSERT_EQ(plan.count, static_cast<int64_t>(expected.size()));
            for (const std::string& name : out.Names()) unlink((out.path() + "/" + name).c_str());
            const SplitOutcome outcome = WritePieces(plan, out.path(), u"p");
            EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
            EXPECT_EQ(outcome.written, plan.count);
            ASSERT_EQ(out.Names().size(), expected.size());
            std::string joined = text.bom;
            for (size_t i = 0; i < expected.size(); ++i) {
                const std::string piece = out.Get(PieceName(static_cast<int64_t>(i) + 1, plan.digits));
                ASSERT_EQ(piece, expected[i]) << "piece " << i + 1;
                EXPECT_TRUE(DecodesAs(piece, c.iconvName)) << "piece " << i + 1;
                ASSERT_EQ(piece.compare(0, text.bom.size(), text.bom), 0) << "piece " << i + 1;
                joined += piece.substr(text.bom.size());
            }
            EXPECT_EQ(joined, bytes);
        }
    }
}

TEST_F(SplitFiles, ATextWithoutCharactersGivesNoPiece) {
    const std::pair<std::string, int> cases[] = {{"", 0}, {"\xEF\xBB\xBF", 3}};
    for (const auto& [bytes, bom] : cases) {
        const SplitPlan plan = Plan(Source("empty.txt", bytes, TextEncoding::Utf8, bom), 1024);
        EXPECT_EQ(plan.count, 0);
        const TempFolder out;
        EXPECT_EQ(WritePieces(plan, out.path(), u"p").written, 0);
        EXPECT_TRUE(out.Names().empty());
    }
}

TEST_F(SplitFiles, ExactMultipleGivesNoEmptyPieceAndWiderNumbersFrom100) {
    const SplitPlan exact = Plan(Source("a.txt", std::string(2048, 'a'), TextEncoding::Gbk, 0), 1024);
    EXPECT_EQ(exact.count, 2);
    const SplitSource source = Source("b.txt", std::string(150, 'b'), TextEncoding::Gbk, 0);
    const SplitPlan plan = Plan(source, 1);
    EXPECT_EQ(plan.count, 150);
    EXPECT_EQ(plan.digits, 3);
    const TempFolder out;
    EXPECT_EQ(WritePieces(plan, out.path(), u"p").written, 150);
    EXPECT_EQ(out.Names().size(), 150u);
    EXPECT_EQ(out.Get("p_001.txt"), "b");
    EXPECT_EQ(out.Get("p_150.txt"), "b");
}

TEST_F(SplitFiles, ExistingPiecesAreReplacedWhole) {
    const SplitPlan plan = Plan(Source("a.txt", "abcdef", TextEncoding::Gbk, 0), 4);
    const TempFolder out;
    out.Put("p_01.txt", std::string(5000, 'x'));
    EXPECT_EQ(WritePieces(plan, out.path(), u"p").written, 2);
    EXPECT_EQ(out.Get("p_01.txt"), "abcd");
    EXPECT_EQ(out.Get("p_02.txt"), "ef");
}

TEST_F(SplitFiles, StopsBetweenPiecesWhenAskedAndReportsEachPiece) {
    const SplitPlan plan = Plan(Source("a.txt", std::string(10000, 'a'), TextEncoding::Gbk, 0), 1000);
    std::vector<SplitProgress> reports;
    SplitControl control;
    control.progress = [&](const SplitProgress& p) { reports.push_back(p); };
    control.stopRequested = [&] { return reports.size() == 3; };
    const TempFolder out;
    const SplitOutcome outcome = WritePieces(plan, out.path(), u"p", control);
    EXPECT_EQ(outcome.end, SplitOutcome::End::Stopped);
    EXPECT_EQ(outcome.written, 3);
    EXPECT_EQ(out.Names(), (std::set<std::string>{"p_01.txt", "p_02.txt", "p_03.txt"}));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].piecesWritten, 3);
    EXPECT_EQ(reports[2].count, 10);
    EXPECT_EQ(reports[2].bytesWritten, 3000);
    EXPECT_EQ(reports[2].totalBytes, 10000);
}

TEST_F(SplitFiles, APieceInTheWayIsReportedAndTheOthersWritten) {
    const SplitPlan plan = Plan(Source("a.txt", std::string(5000, 'a'), TextEncoding::Gbk, 0), 1024);
    const TempFolder out;
    mkdir((out.path() + "/p_02.txt").c_str(), 0755);
    const SplitOutcome outcome = WritePieces(plan, out.path(), u"p");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
    EXPECT_EQ(outcome.written, 4);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.failedPath, out.Path("p_02.txt"));
    EXPECT_EQ(outcome.error, static_cast<SystemError>(EISDIR));
    EXPECT_EQ(out.Get("p_05.txt"), std::string(904, 'a'));
}

TEST_F(SplitFiles, AMissingFolderStopsAtTheFirstPiece) {
    const SplitPlan plan = Plan(Source("a.txt", std::string(5000, 'a'), TextEncoding::Gbk, 0), 1024);
    const SplitOutcome outcome = WritePieces(plan, folder_.Path("missing"), u"p");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
    EXPECT_EQ(outcome.written, 0);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.failedPath, folder_.Path("missing/p_01.txt"));
    EXPECT_EQ(outcome.error, static_cast<SystemError>(ENOENT));
    EXPECT_FALSE(outcome.sourceFailed);
}

TEST_F(SplitFiles, ASourceGoneIsAFailureOfTheSource) {
    const SplitSource source = Source("a.txt", std::string(5000, 'a'), TextEncoding::Gbk, 0);
    const SplitPlan plan = Plan(source, 1024);
    unlink(source.path.native().c_str());
    const TempFolder out;
    const SplitOutcome outcome = WritePieces(plan, out.path(), u"p");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
    EXPECT_TRUE(outcome.sourceFailed);
    EXPECT_FALSE(outcome.sourceChanged);
    EXPECT_EQ(outcome.failedPath, source.path);
    EXPECT_EQ(outcome.error, static_cast<SystemError>(ENOENT));
    EXPECT_TRUE(out.Names().empty());
    SplitPlan unused;
    SystemError error = 0;
    EXPECT_FALSE(PlanSplit(source, 1024, &unused, &error));
    EXPECT_EQ(error, static_cast<SystemError>(ENOENT));
}

// How another program changes the source: it appends, cuts it short, or writes it anew at the same size
// (its last-write time set well apart, as file systems keep times coarser than a test runs).
enum class Change { Grows, Shrinks, RewrittenSameSize };

void ChangeFile(const std::string& path, Change change) {
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    switch (change) {
    case Change::Grows:
        std::ofstream(path, std::ios::binary | std::ios::app) << "more";
        break;
    case Change::Shrinks:
        ASSERT_EQ(truncate(path.c_str(), 1500), 0);
        break;
    case Change::RewrittenSameSize: {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            << std::string(static_cast<size_t>(before.st_size), 'b');
        const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 7, before.st_mtim.tv_nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        break;
    }
    }
}

TEST_F(SplitFiles, ASourceChangedBetweenPlanningAndTheEndOfWritingStopsTheSplitKeepingWhatWasWritten) {
    // Five pieces of 1 MiB, each read in calls of its own. The change comes after `after` pieces (0:
    // before the first); a source cut to 1500 bytes is found short when the third piece is read. A
    // source written anew is cut to nothing first: the thread that reads ahead may find it short then,
    // and the split ends there, as changed, with fewer pieces (`fewest`).
    constexpr size_t kMiB = size_t{1} << 20;
    struct Case {
        Change change;
        int after;
        int64_t written;
        int64_t fewest;
    };
    const Case cases[] = {
        {Change::Grows, 0, 0, 0},      {Change::Shrinks, 0, 0, 0}, {Change::RewrittenSameSize, 0, 0, 0},
        {Change::Grows, 2, 5, 5},      {Change::Shrinks, 2, 2, 2}, {Change::RewrittenSameSize, 2, 5, 2},
        {Change::Grows, 5, 5, 5},      {Change::Shrinks, 5, 5, 5}, {Change::RewrittenSameSize, 5, 5, 5},
    };
    for (const SplitMode mode : {SplitMode::BySize, SplitMode::BySizeAtLineEnds}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", change " +
                         std::to_string(static_cast<int>(c.change)) + " after " + std::to_string(c.after));
            const SplitSource source = Source("a.txt", std::string(5 * kMiB, 'a'), TextEncoding::Gbk, 0);
            SplitPlan plan;
            SystemError error = 0;
            ASSERT_TRUE(PlanSplit(source, kMiB, &plan, &error, {.mode = mode}));
            ASSERT_EQ(plan.count, 5);
            if (c.after == 0) ChangeFile(source.path.native(), c.change);
            int reports = 0;
            SplitControl control;
            control.progress = [&](const SplitProgress&) {
                if (++reports == c.after) ChangeFile(source.path.native(), c.change);
            };
            const TempFolder out;
            const SplitOutcome outcome = WritePieces(plan, out.path(), u"p", control);
            EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
            EXPECT_TRUE(outcome.sourceChanged);
            EXPECT_FALSE(outcome.sourceFailed);
            EXPECT_LE(outcome.written, c.written);
            EXPECT_GE(outcome.written, c.fewest);
            EXPECT_EQ(out.Names().size(), static_cast<size_t>(outcome.written));
            if (outcome.written > 0) {
                EXPECT_EQ(outcome.firstWritten, out.Path("p_01.txt"));
                EXPECT_EQ(outcome.lastWritten, out.Path(PieceName(outcome.written, 2)));
                EXPECT_EQ(out.Get("p_01.txt"), std::string(kMiB, 'a'));
            }
        }
    }
}

TEST_F(SplitFiles, ASourceUnchangedEndsTheSplitAsFinished) {
    // Reading the source and writing pieces beside it leave its stamp as planned.
    const SplitSource source = Source("a.txt", std::string(5000, 'a'), TextEncoding::Gbk, 0);
    const SplitPlan plan = Plan(source, 1024);
    const SplitOutcome outcome = WritePieces(plan, folder_.Path(""), u"a");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
    EXPECT_FALSE(outcome.sourceChanged);
    EXPECT_EQ(outcome.written, 5);
}

// A small file system of its own (tmpfs), full after 64 KiB or read-only. Mounting needs privileges
// the test may not have; it is skipped then.
class SmallDisk {
public:
    SmallDisk(const std::string& path, unsigned long flags) : path_(path) {
        mkdir(path.c_str(), 0755);
        mounted_ = mount("tmpfs", path.c_str(), "tmpfs", flags, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(SplitFiles, AFullDiskStopsTheSplitAndLeavesNoPartialPiece) {
    const SmallDisk disk(folder_.path() + "/disk", 0);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const std::string bytes(200000, 'a');
    const SplitPlan plan = Plan(Source("a.txt", bytes, TextEncoding::Gbk, 0), 10000);
    const SplitOutcome outcome = WritePieces(plan, folder_.Path("disk"), u"p");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
    EXPECT_EQ(outcome.error, static_cast<SystemError>(ENOSPC));
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_GT(outcome.written, 0);
    EXPECT_LT(outcome.written, 7);
    EXPECT_EQ(outcome.failedPath, folder_.Path("disk/" + PieceName(outcome.written + 1, 2)));
    // The pieces that were written are whole, and nothing else is there.
    std::set<std::string> names;
    for (int64_t i = 1; i <= outcome.written; ++i) {
        const std::string name = "disk/" + PieceName(i, 2);
        EXPECT_EQ(folder_.Get(name), std::string(10000, 'a')) << name;
        names.insert(name.substr(5));
    }
    std::set<std::string> present;
    if (DIR* dir = opendir((folder_.path() + "/disk").c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') present.insert(entry->d_name);
        closedir(dir);
    }
    EXPECT_EQ(present, names);
}

TEST_F(SplitFiles, AReadOnlyFolderStopsAtTheFirstPiece) {
    const SmallDisk disk(folder_.path() + "/ro", MS_RDONLY);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    const SplitPlan plan = Plan(Source("a.txt", std::string(5000, 'a'), TextEncoding::Gbk, 0), 1024);
    const SplitOutcome outcome = WritePieces(plan, folder_.Path("ro"), u"p");
    EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
    EXPECT_EQ(outcome.error, static_cast<SystemError>(EROFS));
    EXPECT_EQ(outcome.written, 0);
    EXPECT_EQ(outcome.failedPath, folder_.Path("ro/p_01.txt"));
}

}  // namespace
