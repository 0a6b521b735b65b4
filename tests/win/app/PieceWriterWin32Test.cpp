// The split's writing on Windows, pieces of several reads and writes each: whatever fails, refuses a
// piece's name, or stops or changes the split meanwhile, leaves whole pieces only, each with the
// source's bytes at its place, and no temporary file.
#include "runtime/FileEncoding.h"
#include "runtime/FileFault.h"
#include "runtime/Split.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// 3 MiB of lines into pieces of 256 KiB: each piece takes two reads and two writes.
constexpr int64_t kPiece = 256 << 10;
constexpr int kPieces = 12;

std::string SourceBytes() {
    std::string bytes;
    for (int line = 0; bytes.size() < static_cast<size_t>(kPiece) * kPieces; ++line)
        bytes += "line " + std::to_string(line) + " of the source\r\n";
    bytes.resize(static_cast<size_t>(kPiece) * kPieces);
    return bytes;
}

std::wstring PieceName(int i) { return (i < 10 ? L"p_0" : L"p_") + std::to_wstring(i) + L".txt"; }

class PieceWriterWin32Test : public ::testing::Test {
protected:
    void SetUp() override { Plan(); }

    // The source written afresh and planned.
    void Plan() {
        source.Put(L"source.txt", bytes);
        const FileEncoding found = DetectFileEncoding(source.Wide(L"source.txt"));
        ASSERT_EQ(found.status, FileEncoding::Status::Text);
        SystemError error = 0;
        ASSERT_TRUE(PlanSplit({.path = source.Wide(L"source.txt"), .encoding = found.detected, .size = found.size},
                              kPiece, &plan, &error));
        ASSERT_EQ(plan.count, kPieces);
    }

    // The pieces present are whole, each the source's bytes at its place, and nothing else is there:
    // the numbers of those present.
    std::set<int> WholePiecesOnly(const TestFolder& out) const {
        std::set<int> present;
        std::set<std::wstring> expected;
        for (int i = 1; i <= kPieces; ++i) {
            if (!out.Has(PieceName(i))) continue;
            present.insert(i);
            expected.insert(PieceName(i));
            EXPECT_TRUE(out.Get(PieceName(i)) == bytes.substr(static_cast<size_t>(kPiece) * (i - 1), kPiece))
                << "piece " << i;
        }
        EXPECT_EQ(out.Names(), expected);
        return present;
    }

    const std::string bytes = SourceBytes();
    TestFolder source;
    SplitPlan plan;
};

std::set<int> Range(int from, int to) {
    std::set<int> numbers;
    for (int i = from; i <= to; ++i) numbers.insert(i);
    return numbers;
}

TEST_F(PieceWriterWin32Test, AFailingWriteOrCreateLeavesWholePiecesAndTheNextOnesTheirOwnBytes) {
    struct Case {
        const char* what;
        FileFaultRule fault;
        SplitOutcome::End end;
        std::set<int> kept;
    };
    // The fifth write is the first of the third piece's two.
    std::set<int> allButThird = Range(1, kPieces);
    allButThird.erase(3);
    const Case cases[] = {
        {"disk full: the split stops", {FileCall::Write, 5, ERROR_DISK_FULL}, SplitOutcome::End::Failed, Range(1, 2)},
        {"a write fault: the next pieces are written", {FileCall::Write, 5, ERROR_WRITE_FAULT},
         SplitOutcome::End::Finished, allButThird},
        {"a piece not created: its bytes are passed over", {FileCall::Create, 3, ERROR_SHARING_VIOLATION},
         SplitOutcome::End::Finished, allButThird},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestFolder out;
        SplitOutcome outcome;
        {
            const ArmedFaults fault({c.fault});
            outcome = WritePieces(plan, out.Wide(), u"p");
        }
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.failed, 1);
        EXPECT_EQ(outcome.error, c.fault.error);
        EXPECT_EQ(outcome.failedPath, out.Wide(PieceName(3)));
        EXPECT_FALSE(outcome.sourceFailed);
        EXPECT_FALSE(outcome.sourceChanged);
        EXPECT_EQ(outcome.written, static_cast<int64_t>(c.kept.size()));
        EXPECT_EQ(WholePiecesOnly(out), c.kept);
    }
}

TEST_F(PieceWriterWin32Test, APieceWhoseNameIsHeldOpenByAnotherIsRefusedAfterwardsAndTheFileKept) {
    // Held as the split holds its own source: others may read, write and delete it meanwhile. The piece
    // is written under its temporary name first, then refused its name; the split goes on.
    const TestFolder out;
    out.Put(PieceName(3), "held");
    out.Put(PieceName(4), "older, written over");
    const HANDLE held = CreateFileW(out.Wide(PieceName(3)).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const SplitOutcome outcome = WritePieces(plan, out.Wide(), u"p");
    CloseHandle(held);
    EXPECT_EQ(outcome.end, SplitOutcome::End::Finished);
    EXPECT_EQ(outcome.written, kPieces - 1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.error, static_cast<SystemError>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(outcome.failedPath, out.Wide(PieceName(3)));
    EXPECT_EQ(out.Get(PieceName(3)), "held");
    std::set<int> allButThird = Range(1, kPieces);
    allButThird.erase(3);
    std::filesystem::remove(out.Wide(PieceName(3)));
    EXPECT_EQ(WholePiecesOnly(out), allButThird);

    // Let go, an older piece is written over like any other.
    out.Put(PieceName(3), "older");
    EXPECT_EQ(WritePieces(plan, out.Wide(), u"p").written, kPieces);
    EXPECT_EQ(WholePiecesOnly(out), Range(1, kPieces));
}

TEST_F(PieceWriterWin32Test, AReadFailingAnywhereEndsTheSplitAsTheSourcesFailure) {
    // Reads of the source (and moves of the reading position): those that copy it and those that find
    // each cut; any of them failing is the source's failure.
    for (const int64_t nth : {1, 2, 9, 17}) {
        SCOPED_TRACE(nth);
        const TestFolder out;
        SplitOutcome outcome;
        {
            const ArmedFaults fault({{FileCall::Read, nth, ERROR_CRC}});
            outcome = WritePieces(plan, out.Wide(), u"p");
        }
        EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
        EXPECT_TRUE(outcome.sourceFailed);
        EXPECT_FALSE(outcome.sourceChanged);
        EXPECT_EQ(outcome.error, static_cast<SystemError>(ERROR_CRC));
        EXPECT_EQ(outcome.failedPath, plan.source.path);
        EXPECT_LT(outcome.written, kPieces);
        EXPECT_EQ(WholePiecesOnly(out), Range(1, static_cast<int>(outcome.written)));
    }
}

TEST_F(PieceWriterWin32Test, AStopBetweenPiecesKeepsTheWholePiecesBeforeIt) {
    for (const int after : {1, 5}) {
        SCOPED_TRACE(after);
        const TestFolder out;
        int reports = 0;
        SplitControl control;
        control.progress = [&](const SplitProgress&) { ++reports; };
        control.stopRequested = [&] { return reports == after; };
        const SplitOutcome outcome = WritePieces(plan, out.Wide(), u"p", control);
        EXPECT_EQ(outcome.end, SplitOutcome::End::Stopped);
        EXPECT_EQ(outcome.written, after);
        EXPECT_EQ(WholePiecesOnly(out), Range(1, after));
    }
}

TEST_F(PieceWriterWin32Test, ASourceChangedMidwayEndsTheSplitAsChanged) {
    // Another program cuts the source short a little after the third piece, or writes it anew at the
    // same size, after the second piece.
    for (const bool shrinks : {true, false}) {
        SCOPED_TRACE(shrinks ? "cut short" : "rewritten");
        Plan();
        const TestFolder out;
        int reports = 0;
        SplitControl control;
        control.progress = [&](const SplitProgress&) {
            if (++reports != 2) return;
            const HANDLE file =
                CreateFileW(source.Wide(L"source.txt").c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            LARGE_INTEGER at{};
            at.QuadPart = shrinks ? 3 * kPiece + 100 : 0;
            SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
            if (shrinks) {
                SetEndOfFile(file);
            } else {
                DWORD written = 0;
                const std::string other(bytes.size(), 'x');
                WriteFile(file, other.data(), static_cast<DWORD>(other.size()), &written, nullptr);
                // Its last write well apart from the planned one, as file systems keep coarse times.
                FILETIME time;
                GetFileTime(file, nullptr, nullptr, &time);
                ULARGE_INTEGER later;
                later.LowPart = time.dwLowDateTime;
                later.HighPart = time.dwHighDateTime;
                later.QuadPart += 70'000'000;
                time.dwLowDateTime = later.LowPart;
                time.dwHighDateTime = later.HighPart;
                SetFileTime(file, nullptr, nullptr, &time);
            }
            CloseHandle(file);
        };
        const SplitOutcome outcome = WritePieces(plan, out.Wide(), u"p", control);
        EXPECT_EQ(outcome.end, SplitOutcome::End::Failed);
        EXPECT_TRUE(outcome.sourceChanged);
        EXPECT_FALSE(outcome.sourceFailed);
        if (shrinks) {
            // The fourth piece's cut is past the end.
            EXPECT_EQ(outcome.written, 3);
            EXPECT_EQ(WholePiecesOnly(out), Range(1, 3));
        } else {
            // Every piece was written, the later ones of either version or both.
            EXPECT_EQ(outcome.written, kPieces);
            for (int i = 1; i <= 2; ++i)
                EXPECT_TRUE(out.Get(PieceName(i)) == bytes.substr(static_cast<size_t>(kPiece) * (i - 1), kPiece))
                    << i;
            for (const std::wstring& name : out.Names()) EXPECT_TRUE(name.ends_with(L".txt")) << name;
        }
    }
}

}  // namespace
