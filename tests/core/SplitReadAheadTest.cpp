// The split's writing while its source is read ahead by a thread of its own: whatever fails on either
// side, or stops or changes the split meanwhile, leaves whole pieces only, each the source's bytes at its
// place, and no temporary file.
#include "runtime/FileFault.h"
#include "runtime/Split.h"
#include "tests/core/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

namespace {

// 3 MiB into pieces of 256 KiB: the reading runs up to a megabyte ahead of the writing, and each piece
// takes two writes.
constexpr int64_t kPiece = 256 << 10;
constexpr int kPieces = 12;

std::string PieceName(int i) { return (i < 10 ? "p_0" : "p_") + std::to_string(i) + ".txt"; }

std::set<int> Range(int from, int to) {
    std::set<int> numbers;
    for (int i = from; i <= to; ++i) numbers.insert(i);
    return numbers;
}

// Arms the file fault seam for a scope.
struct ArmedFaults {
    explicit ArmedFaults(std::vector<FileFaultRule> rules) { ArmFileFaults(std::move(rules)); }
    ~ArmedFaults() { DisarmFileFaults(); }
    ArmedFaults(const ArmedFaults&) = delete;
    ArmedFaults& operator=(const ArmedFaults&) = delete;
};

class SplitReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        for (int line = 0; bytes_.size() < static_cast<size_t>(kPiece) * kPieces; ++line)
            bytes_ += "line " + std::to_string(line) + " of the source\n";
        bytes_.resize(static_cast<size_t>(kPiece) * kPieces);
        source_.Put("a.txt", bytes_);
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit({.path = source_.Path("a.txt"),
                               .encoding = {.encoding = TextEncoding::Gbk, .bomLength = 0},
                               .size = static_cast<int64_t>(bytes_.size())},
                              kPiece, &plan_, &error));
        ASSERT_EQ(plan_.count, kPieces);
    }

    // The pieces present are whole, each the source's bytes at its place, and nothing else is there:
    // the numbers of those present.
    std::set<int> WholePiecesOnly(const TempFolder& out) const {
        std::set<int> present;
        std::set<std::string> names;
        for (int i = 1; i <= kPieces; ++i) {
            const std::string got = out.Get(PieceName(i));
            if (got.empty()) continue;
            present.insert(i);
            names.insert(PieceName(i));
            EXPECT_TRUE(got == bytes_.substr(static_cast<size_t>(kPiece) * (i - 1), kPiece)) << "piece " << i;
        }
        EXPECT_EQ(out.Names(), names);
        return present;
    }

    std::string bytes_;
    TempFolder source_;
    SplitPlan plan_;
};

TEST_F(SplitReadAhead, AFailingWriteWhileTheReadingIsAheadLeavesWholePiecesAndPassesOverTheBytesItHeld) {
    struct Case {
        const char* what;
        SystemError error;
        SplitOutcome::End end;
        std::set<int> kept;
    };
    std::set<int> allButThird = Range(1, kPieces);
    allButThird.erase(3);
    // The fifth write is the first of the third piece's two.
    const Case cases[] = {
        {"disk full: the split stops", ENOSPC, SplitOutcome::End::Failed, Range(1, 2)},
        {"a file too large: the next pieces are written", EFBIG, SplitOutcome::End::Finished, allButThird},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder out;
        SplitOutcome outcome;
        {
            const ArmedFaults fault({{FileCall::Write, 5, c.error}});
            outcome = WritePieces(plan_, out.path(), u"p");
        }
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.failedPath, out.Path(PieceName(3)));
        EXPECT_FALSE(outcome.sourceFailed);
        EXPECT_FALSE(outcome.sourceChanged);
        EXPECT_EQ(outcome.written, static_cast<int64_t>(c.kept.size()));
        EXPECT_EQ(WholePiecesOnly(out), c.kept);
    }
}

TEST_F(SplitReadAhead, AReadFailingOnTheReadingThreadEndsTheSplitAsTheSourcesFailure) {
    // The source's reads: the reading thread's and those that find each cut, in whatever order the two
    // come. Whichever fails, the pieces before it stay whole and the split ends as the source's failure.
    for (const int64_t nth : {1, 2, 9, 17, 30}) {
        SCOPED_TRACE(nth);
        const TempFolder out;
        SplitOutcome outcome;
        {
            const ArmedFaults fault({{FileCall::Read, nth, EIO}});
            outcome = WritePieces(plan_, out.path(), u"p");
        }
        EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
        EXPECT_TRUE(outcome.sourceFailed);
        EXPECT_FALSE(outcome.sourceChanged);
        EXPECT_EQ(outcome.error, static_cast<SystemError>(EIO));
        EXPECT_EQ(outcome.failedPath, plan_.source.path);
        EXPECT_LT(outcome.written, kPieces);
        EXPECT_EQ(WholePiecesOnly(out), Range(1, static_cast<int>(outcome.written)));
    }
}

TEST_F(SplitReadAhead, AStopOrASourceCutShortWhileTheReadingIsAheadKeepsTheWholePiecesBeforeIt) {
    // After the second piece: a stop, or the source cut a little after the third piece (the fourth's cut
    // then lies past its end, whatever the reading already holds).
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "cut short");
        const TempFolder out;
        int reports = 0;
        SplitControl control;
        control.progress = [&](const SplitProgress&) {
            if (++reports == 2 && !stop) {
                ASSERT_EQ(truncate(plan_.source.path.c_str(), 3 * kPiece + 100), 0);
            }
        };
        control.stopRequested = [&] { return stop && reports == 2; };
        const SplitOutcome outcome = WritePieces(plan_, out.path(), u"p", control);
        EXPECT_EQ(outcome.end, stop ? SplitOutcome::End::Stopped : SplitOutcome::End::Failed);
        EXPECT_EQ(outcome.sourceChanged, !stop);
        EXPECT_FALSE(outcome.sourceFailed);
        EXPECT_EQ(outcome.written, stop ? 2 : 3);
        EXPECT_EQ(WholePiecesOnly(out), Range(1, stop ? 2 : 3));
    }
}

}  // namespace
