// A novel large enough that the chapter modes find its headings on threads of their own, split on
// Windows through its own file calls: every chapter where the text puts it, the pieces named by their
// headings, and together the text.
#include "runtime/FileEncoding.h"
#include "runtime/Split.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Gbk(const std::wstring& text) {
    const int n = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

const wchar_t* const kDigits[] = {L"零", L"一", L"二", L"三", L"四", L"五", L"六", L"七", L"八", L"九"};

std::wstring ChineseNumber(int n) {
    std::wstring text;
    for (const wchar_t c : std::to_wstring(n)) text += kDigits[c - L'0'];
    return text;
}

// About 7 MiB of GBK in CR LF lines: a title, then chapters of 3 to 300 KB whose headings fall at
// every kind of offset, some indented by full-width spaces. starts: where each heading begins.
struct Novel {
    std::string bytes;
    std::vector<size_t> starts;
    std::vector<std::wstring> headings;
};

Novel MakeNovel() {
    Novel novel;
    novel.bytes = Gbk(L"书名：长夜\r\n作者：某人\r\n\r\n");
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return seed >> 16;
    };
    const std::string paragraph = Gbk(L"　　夜色渐深，风从山口吹来，他把灯拨亮了一些。\r\n");
    for (int chapter = 1; novel.bytes.size() < (size_t{7} << 20); ++chapter) {
        const std::wstring heading = L"第" + ChineseNumber(chapter) + L"章 风起";
        novel.starts.push_back(novel.bytes.size());
        novel.headings.push_back(heading);
        novel.bytes += Gbk((chapter % 3 == 0 ? L"　　" : L"") + heading + L"\r\n");
        // Lines of ragged length, so that the 2 MiB parts end anywhere in them.
        const size_t size = 3000 + next() % 300000;
        for (size_t end = novel.bytes.size() + size; novel.bytes.size() < end;)
            novel.bytes += next() % 5 == 0 ? std::string(1 + next() % 7, 'x') + "\r\n" : paragraph;
    }
    return novel;
}

SplitPlan PlanOf(const TestFolder& folder, SplitMode mode, int64_t pieceSize) {
    const FileEncoding found = DetectFileEncoding(folder.Wide(L"novel.txt"));
    EXPECT_EQ(found.status, FileEncoding::Status::Text);
    SplitPlan plan;
    SystemError error = 0;
    const SplitChoice choice{.mode = mode,
                             .naming = PieceNaming::NumberAndHeading,
                             .unit = SizeUnit::Kilobytes,
                             .encoding = OutputEncoding::Unchanged,
                             .questionMarks = false};
    EXPECT_TRUE(PlanSplit({.path = folder.Wide(L"novel.txt"), .encoding = found.detected, .size = found.size},
                          pieceSize, &plan, &error, choice));
    return plan;
}

TEST(ChapterSplitWin32, OneChapterEachOnAGreatNovelGivesEveryChapterItsOwnPiece) {
    const Novel novel = MakeNovel();
    TestFolder folder;
    folder.Put(L"novel.txt", novel.bytes);
    const SplitPlan plan = PlanOf(folder, SplitMode::OneChapterEach, 1 << 20);
    ASSERT_EQ(plan.chapters, static_cast<int64_t>(novel.starts.size()));
    ASSERT_EQ(plan.count, plan.chapters + 1);  // the title is a piece of its own

    TestFolder out;
    const SplitOutcome outcome = WritePieces(plan, out.Wide(), u"novel");
    ASSERT_EQ(outcome.end, SplitOutcome::End::Finished);
    ASSERT_EQ(outcome.written, plan.count);
    for (int64_t i = 1; i <= plan.count; ++i) {
        const size_t from = i == 1 ? 0 : novel.starts[static_cast<size_t>(i - 2)];
        const size_t to = static_cast<size_t>(i - 1) < novel.starts.size() ? novel.starts[static_cast<size_t>(i - 1)]
                                                                            : novel.bytes.size();
        const std::wstring name = PlannedPiecePath(plan, out.Wide(), u"novel", i).filename().wstring();
        if (i > 1) {
            EXPECT_NE(name.find(novel.headings[static_cast<size_t>(i - 2)]), std::wstring::npos) << name;
        }
        ASSERT_TRUE(out.Has(name)) << name;
        EXPECT_TRUE(out.Get(name) == novel.bytes.substr(from, to - from)) << name;
    }
}

TEST(ChapterSplitWin32, ByChaptersOnAGreatNovelCutsNoChapterThatFitsAndKeepsTheLimit) {
    const Novel novel = MakeNovel();
    TestFolder folder;
    folder.Put(L"novel.txt", novel.bytes);
    constexpr int64_t kLimit = 200 << 10;  // smaller than some chapters
    const SplitPlan plan = PlanOf(folder, SplitMode::ByChapters, kLimit);
    ASSERT_EQ(plan.chapters, static_cast<int64_t>(novel.starts.size()));

    TestFolder out;
    const SplitOutcome outcome = WritePieces(plan, out.Wide(), u"novel");
    ASSERT_EQ(outcome.end, SplitOutcome::End::Finished);
    ASSERT_EQ(outcome.written, plan.count);
    std::string joined;
    std::vector<size_t> pieceStarts;
    for (int64_t i = 1; i <= plan.count; ++i) {
        const std::string piece = out.Get(PlannedPiecePath(plan, out.Wide(), u"novel", i).filename().wstring());
        ASSERT_FALSE(piece.empty()) << i;
        EXPECT_LE(static_cast<int64_t>(piece.size()), kLimit) << i;
        pieceStarts.push_back(joined.size());
        joined += piece;
    }
    EXPECT_TRUE(joined == novel.bytes);
    // Every piece begins a line; a chapter that fits is never cut, and one that does not fit ends its
    // last piece, so that the next chapter begins one.
    for (const size_t at : pieceStarts) {
        if (at > 0) {
            EXPECT_EQ(novel.bytes[at - 1], '\n') << at;
        }
    }
    for (size_t k = 0; k < novel.starts.size(); ++k) {
        const size_t start = novel.starts[k];
        const size_t end = k + 1 < novel.starts.size() ? novel.starts[k + 1] : novel.bytes.size();
        const auto inside = std::upper_bound(pieceStarts.begin(), pieceStarts.end(), start);
        if (end - start <= static_cast<size_t>(kLimit)) {
            EXPECT_TRUE(inside == pieceStarts.end() || *inside >= end) << "chapter " << k + 1 << " cut";
        } else if (end < novel.bytes.size()) {
            EXPECT_TRUE(std::binary_search(pieceStarts.begin(), pieceStarts.end(), end)) << "chapter " << k + 2;
        }
    }
}

}  // namespace
