// Planning a split and writing its pieces, on real files natively.
#include "runtime/Split.h"

#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct PlanCase {
    double sizeInKb;
    int64_t length;
    int64_t pieceSize;
    int64_t count;
    int digits;
};

TEST(PlanSplit, PieceSizeCountAndNumberWidth) {
    const PlanCase cases[] = {
        {2000, 5000000, 2048000, 3, 2},
        // Exactly two pieces' worth: two pieces, no empty third one.
        {2000, 4096000, 2048000, 2, 2},
        {1, 5000, 1024, 5, 2},
        {0.5, 1000, 512, 2, 2},
        {1.5, 1536, 1536, 1, 2},
        {0.001, 3, 1, 3, 2},
        // An empty text still gives one (empty) piece.
        {1, 0, 1024, 1, 2},
        // Two digits up to 99 pieces; from 100 on as many as the count needs.
        {1, 99 * 1024, 1024, 99, 2},
        {1, 99 * 1024 + 1, 1024, 100, 3},
        {1, 150 * 1024, 1024, 150, 3},
        {0.001, 1000, 1, 1000, 4},
        {0.001, 12345, 1, 12345, 5},
        // Past 2 GiB, in both the size and the length.
        {3000000, 10, 3072000000, 1, 2},
        {2097152, int64_t{5} << 31, int64_t{1} << 31, 5, 2},
        {1e300, 10, std::numeric_limits<int64_t>::max(), 1, 2},
        {std::numeric_limits<double>::infinity(), 10, std::numeric_limits<int64_t>::max(), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.sizeInKb) + " KB, length " + std::to_string(c.length));
        const auto plan = PlanSplit(c.sizeInKb, c.length);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->pieceSize, c.pieceSize);
        EXPECT_EQ(plan->count, c.count);
        EXPECT_EQ(plan->digits, c.digits);
    }
}

TEST(PlanSplit, RefusesSizesThatCannotWork) {
    const double refused[] = {0, 1e-7, -1e-7, 5e-8, -1, -2000, 0.0009, 1.0 / 1024 - 1e-9,
                              -std::numeric_limits<double>::infinity(), std::nan("")};
    for (double size : refused) EXPECT_FALSE(PlanSplit(size, 5000).has_value()) << size;
    // The smallest size that still makes a whole byte.
    EXPECT_TRUE(PlanSplit(1.0 / 1024, 5000).has_value());
}

TEST(PieceNaming, NumbersArePaddedToTheirWidth) {
    const std::tuple<int64_t, int, const char*> cases[] = {
        {1, 2, "01"}, {9, 2, "09"}, {10, 2, "10"}, {99, 2, "99"},
        {1, 3, "001"}, {100, 3, "100"}, {150, 3, "150"}, {7, 4, "0007"},
    };
    for (const auto& [i, digits, expected] : cases) EXPECT_EQ(PieceNumber(i, digits), ByteText(expected));
    EXPECT_EQ(PiecePath("D:\\书\\", "长篇", 3, 2), ByteText("D:\\书\\") + kPieceSeparator + "长篇_03.txt");
    EXPECT_EQ(PiecePath("out", "", 1, 2), ByteText("out") + kPieceSeparator + "_01.txt");
}

class WritePiecesTest : public ::testing::Test {
protected:
    // A text of n bytes where every byte tells its position, mixed with GBK lead bytes.
    static ByteText Text(int64_t n) {
        std::string bytes;
        for (int64_t i = 0; i < n; ++i) bytes += static_cast<char>(i % 7 == 0 ? 0xB0 : 'a' + i % 23);
        return ByteText(bytes);
    }

    SplitOutcome Split(const ByteText& text, double sizeInKb, const std::string& name) {
        const auto plan = PlanSplit(sizeInKb, text.size());
        EXPECT_TRUE(plan.has_value());
        return WritePieces(text, ByteText(folder_.path()), ByteText(name), *plan);
    }

    TempFolder folder_;
};

TEST_F(WritePiecesTest, FiveThousandBytesInOneKbPieces) {
    const ByteText text = Text(5000);
    const SplitOutcome outcome = Split(text, 1, "长篇");
    EXPECT_EQ(outcome.failedCount, 0);
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"长篇_01.txt", "长篇_02.txt", "长篇_03.txt",
                                                      "长篇_04.txt", "长篇_05.txt"}));
    const int64_t sizes[] = {1024, 1024, 1024, 1024, 904};
    int64_t position = 0;
    for (int i = 0; i < 5; ++i) {
        const std::string piece = folder_.Get("长篇_0" + std::to_string(i + 1) + ".txt");
        EXPECT_EQ(piece, text.str().substr(static_cast<size_t>(position), static_cast<size_t>(sizes[i]))) << i;
        position += sizes[i];
    }
}

TEST_F(WritePiecesTest, ExactMultipleGivesNoEmptyTrailingPiece) {
    const ByteText text = Text(2048);
    EXPECT_EQ(Split(text, 1, "a").failedCount, 0);
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"a_01.txt", "a_02.txt"}));
    EXPECT_EQ(folder_.Get("a_02.txt"), text.str().substr(1024));
}

TEST_F(WritePiecesTest, EmptyTextAndEmptyName) {
    EXPECT_EQ(Split(ByteText(), 1, "").failedCount, 0);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"_01.txt"});
    EXPECT_EQ(folder_.Get("_01.txt"), "");
}

TEST_F(WritePiecesTest, MoreThan99PiecesAllKeptWithWiderNumbers) {
    const ByteText text = Text(150);
    EXPECT_EQ(Split(text, 1.0 / 1024, "p").failedCount, 0);
    const auto names = folder_.Names();
    EXPECT_EQ(names.size(), 150u);
    EXPECT_TRUE(names.count("p_001.txt"));
    EXPECT_TRUE(names.count("p_099.txt"));
    EXPECT_TRUE(names.count("p_150.txt"));
    EXPECT_EQ(folder_.Get("p_150.txt"), text.str().substr(149));
}

TEST_F(WritePiecesTest, FailedPiecesAreCountedAndTheOthersWritten) {
    // A folder in the way of the second and fourth piece.
    mkdir((folder_.path() + "/a_02.txt").c_str(), 0755);
    mkdir((folder_.path() + "/a_04.txt").c_str(), 0755);
    const ByteText text = Text(5000);
    const SplitOutcome outcome = Split(text, 1, "a");
    EXPECT_EQ(outcome.failedCount, 2);
    EXPECT_EQ(outcome.firstFailedPath, ByteText(folder_.path() + "/a_02.txt"));
    EXPECT_EQ(folder_.Get("a_05.txt"), text.str().substr(4096));
}

TEST_F(WritePiecesTest, MissingFolderFailsEveryPiece) {
    const auto plan = PlanSplit(1, 3000);
    const SplitOutcome outcome = WritePieces(Text(3000), ByteText(folder_.path() + "/missing"), "a", *plan);
    EXPECT_EQ(outcome.failedCount, 3);
    EXPECT_EQ(outcome.firstFailedPath, ByteText(folder_.path() + "/missing/a_01.txt"));
}

}  // namespace
