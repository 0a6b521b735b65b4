// Reading a chapter list (章节目录) of any file, in every encoding, with or without the user's styles:
// the list covers the file exactly (the preface and the chapters, each beginning where the one before
// ends, at the start of a line), every chapter begins with a line its rules take for a heading, and
// the split by chapters with the same rules finds the same headings. The numbering checks run over the
// list with any ticks and name only chapters it holds.
//
// Input: a byte of choices (bits 0-1 the encoding, bit 2 a byte-order mark, bit 3 the user's styles,
// the rest the ticks' seed), then the text.
#include "runtime/ChapterList.h"
#include "runtime/Split.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Styles of every kind: a friendly pattern with a number, one with text only, and a regular
// expression that backtracks (the match limit must end it).
constexpr char16_t kStyles[] = u"【#】*\nVol.# *\nre:^(a+)+b卷";

// Where the line that begins at start ends, its line feed left out.
size_t LineLength(TextEncoding encoding, const std::string& text, size_t start) {
    const std::string feed = WriteCodePoint(encoding, U'\n');
    for (size_t at = start; at + feed.size() <= text.size(); at += feed.size()) {
        if (text.compare(at, feed.size(), feed) == 0) return at - start;
    }
    return text.size() - start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.Byte();
    const ChosenEncoding chosen = ChooseEncoding(choices);
    const TextEncoding encoding = chosen.encoding;
    const std::string& mark = chosen.mark;
    const bool styled = (choices & 8) != 0;
    const std::string text = mark + input.Rest();

    ScratchFolder& scratch = ScratchFolder::Get();
    scratch.Clear();
    const std::string path = scratch.Path("book.txt");
    ScratchFolder::Put(path, text);

    auto rules = std::make_shared<HeadingRules>();
    if (styled) FUZZ_CHECK(rules->SetStyles(ReadHeadingStyles(kStyles), nullptr));
    const DetectedEncoding detected{.encoding = encoding, .bomLength = static_cast<int>(mark.size())};
    ChapterList list;
    SystemError error = 0;
    FUZZ_CHECK(ReadChapterList(path, detected, *rules, &list, &error) == ChapterListResult::Done);

    const auto textBytes = static_cast<int64_t>(text.size());
    int64_t at = static_cast<int64_t>(mark.size()) + list.prefaceBytes;
    for (const ChapterEntry& chapter : list.chapters) {
        FUZZ_CHECK(chapter.start == at);
        FUZZ_CHECK(chapter.bytes > 0);
        FUZZ_CHECK(chapter.characters >= 0 && chapter.characters <= chapter.bytes);
        const auto start = static_cast<size_t>(chapter.start);
        // A line begins after a line feed (in UTF-16 a whole unit of it) or at the text's start.
        const std::string feed = WriteCodePoint(encoding, U'\n');
        FUZZ_CHECK(start == mark.size() ||
                   (start >= feed.size() && text.compare(start - feed.size(), feed.size(), feed) == 0));
        const size_t length = LineLength(encoding, text, start);
        FUZZ_CHECK(rules->Match(encoding, reinterpret_cast<const unsigned char*>(text.data()) + start, length));
        at += chapter.bytes;
    }
    FUZZ_CHECK(at == textBytes);
    FUZZ_CHECK(list.styleMatches.size() == (styled ? 3u : 0u));

    // The split by chapters takes the same lines for headings.
    SplitPlan plan;
    FUZZ_CHECK(PlanSplit({.path = path, .encoding = detected, .size = textBytes}, 1 << 20, &plan, &error,
                         {.mode = SplitMode::ByChapters}, {}, rules));
    FUZZ_CHECK(plan.chapters == static_cast<int64_t>(list.chapters.size()));

    // The checks with ticks of every kind.
    std::vector<bool> ticked(list.chapters.size());
    for (size_t i = 0; i < ticked.size(); ++i) ticked[i] = ((choices >> 4) + i * 7) % 3 != 0;
    for (const std::vector<bool>& ticks : {std::vector<bool>(), ticked}) {
        for (const ChapterFinding& finding : CheckChapters(list.chapters, ticks)) {
            FUZZ_CHECK(finding.at < list.chapters.size() || (list.chapters.empty() && finding.at == 0));
            if (finding.kind == ChapterFinding::Kind::Doubled) FUZZ_CHECK(finding.other < finding.at);
            if (finding.kind == ChapterFinding::Kind::Missing) FUZZ_CHECK(finding.from <= finding.to);
        }
    }
    return 0;
}
