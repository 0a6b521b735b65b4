// Splitting a file, in every encoding and mode, with or without a byte-order mark, checked on the
// pieces written. Each piece begins with the file's mark when it has one, and without their marks the
// pieces join back into the file. Where each piece ends is worked out from the documented rules on
// the text as a plain decoder reads it (characters, line feeds, the lines IsChapterHeading takes for
// headings) and compared:
//   - by size: as many whole characters as fit;
//   - at line ends: up to the last line feed that fits, else as by size;
//   - by chapters: as many whole chapters as fit; a chapter that does not fit is cut as at line ends,
//     and the piece holding its last part ends with it;
//   - one chapter each: a piece per chapter, whatever its size; a preface of nothing but blanks and
//     line breaks goes with the first chapter;
//   - a chapter mode on a text without headings: as at line ends.
// What fits holds at most the piece size with the mark; a piece too small for the mark and one
// character holds that character. The rest of the file is the last piece once it fits.
//
// Input: a byte of choices (bits 0-1 the encoding, bit 2 a byte-order mark, bits 3-4 the mode, bit 5
// pieces named by their headings), two bytes of piece size (bit 15 set: sizes around the 16 KiB the
// cut search looks back, else small ones), a byte of repeats (the text is the rest of the input
// repeated 1 to 32 times, so that files reach past that look-back), then the text.
#include "runtime/ChapterHeadings.h"
#include "runtime/Split.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pieces enough to cover every case without writing thousands of files for one input: sizes are
// raised to give at most kMostPieces; one chapter each, which no size bounds, writes its pieces only
// up to kMostWritten and is otherwise checked on its plan alone.
constexpr int64_t kMostPieces = 40;
constexpr int64_t kMostWritten = 200;

struct Case {
    TextEncoding encoding = TextEncoding::Gbk;
    bool marked = false;
    SplitMode mode = SplitMode::BySize;
    PieceNaming naming = PieceNaming::Number;
    int64_t pieceSize = 1;
    std::string text;  // without the mark
};

Case ReadCase(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Case c;
    const uint8_t choices = input.Byte();
    c.encoding = static_cast<TextEncoding>(choices & 3);
    c.marked = (choices & 4) != 0 && c.encoding != TextEncoding::Gbk;
    c.mode = static_cast<SplitMode>((choices >> 3) & 3);
    c.naming = (choices & 0x20) != 0 ? PieceNaming::NumberAndHeading : PieceNaming::Number;
    const uint16_t sizeWord = input.Word();
    c.pieceSize = (sizeWord & 0x8000) != 0 ? 15 * 1024 + (sizeWord & 0x7FFF) : 1 + (sizeWord & 0x1FF);
    const int repeats = 1 + (input.Byte() & 31);
    const std::string body = input.Rest();
    for (int i = 0; i < repeats; ++i) c.text += body;
    const int64_t length = static_cast<int64_t>(c.text.size());
    c.pieceSize = std::max(c.pieceSize, length / kMostPieces);
    return c;
}

// The text as the rules see it: where characters begin, where lines end, where chapters begin.
class TextMap {
public:
    TextMap(const Case& c) : c_(c), n_(c.text.size()), lengthAt_(n_ + 1, 0), lineEnd_(n_ + 1, false) {
        limit_ =
            c.pieceSize > static_cast<int64_t>(Mark().size()) ? static_cast<size_t>(c.pieceSize) - Mark().size() : 0;
        size_t lineStart = 0;
        bool prefaceBlank = true;
        for (const RefChar& ch : ReadCharacters(c.encoding, c.text)) {
            lengthAt_[ch.offset] = ch.length;
            if (ch.code != '\n') continue;
            const size_t end = ch.offset + ch.length;
            lineEnd_[end] = true;
            NoteLine(lineStart, ch.offset, &prefaceBlank);
            lineStart = end;
        }
        if (lineStart < n_) NoteLine(lineStart, n_, &prefaceBlank);
        prefaceBlank_ = prefaceBlank;
    }

    std::string Mark() const { return c_.marked ? ReferenceMark(c_.encoding) : ""; }
    size_t CharacterAt(size_t offset) const { return lengthAt_[offset]; }
    size_t headings() const { return headings_.size(); }

    // Where the piece that begins at s ends, by the rules of the mode.
    size_t End(size_t s) const {
        switch (c_.mode) {
        case SplitMode::BySize:
            return n_ - s <= limit_ ? n_ : CharacterCut(s);
        case SplitMode::BySizeAtLineEnds:
            return n_ - s <= limit_ ? n_ : LineCut(s);
        case SplitMode::ByChapters:
            return ChapterCut(s);
        case SplitMode::OneChapterEach:
            if (headings_.empty()) return n_ - s <= limit_ ? n_ : LineCut(s);
            return NextChapter(s, prefaceBlank_);
        }
        return n_;
    }

private:
    // Records whether the line [start, end) (its line feed left out) is a heading, and whether the
    // preface so far holds only blanks and line breaks.
    void NoteLine(size_t start, size_t end, bool* prefaceBlank) {
        const std::string line = c_.text.substr(start, end - start);
        const std::unique_ptr<unsigned char[]> exact(new unsigned char[line.size()]);
        std::memcpy(exact.get(), line.data(), line.size());
        if (IsChapterHeading(c_.encoding, exact.get(), line.size())) {
            headings_.push_back(start);
            return;
        }
        if (!headings_.empty()) return;
        for (const RefChar& ch : ReadCharacters(c_.encoding, line)) {
            const int32_t code = ch.code;
            if (code != ' ' && code != '\t' && code != '\r' && code != 0x3000) *prefaceBlank = false;
        }
    }

    // As many whole characters as fit, at least one.
    size_t CharacterCut(size_t s) const {
        size_t e = s;
        while (e < n_ && e + lengthAt_[e] <= s + limit_) e += lengthAt_[e];
        return e == s ? s + lengthAt_[s] : e;
    }

    // The last line end that fits, else as many characters as fit.
    size_t LineCut(size_t s) const {
        for (size_t e = std::min(n_, s + limit_); e > s; --e)
            if (lineEnd_[e]) return e;
        return CharacterCut(s);
    }

    // The first chapter beginning after s (a heading's line, the first one left out when the preface
    // before it goes with it), or the text's end.
    size_t NextChapter(size_t s, bool skipFirst) const {
        for (size_t i = skipFirst ? 1 : 0; i < headings_.size(); ++i)
            if (headings_[i] > s) return headings_[i];
        return n_;
    }

    size_t ChapterCut(size_t s) const {
        const size_t next = NextChapter(s, false);
        const bool chapterStart = s == 0 || std::binary_search(headings_.begin(), headings_.end(), s);
        if (next - s > limit_) return LineCut(s);
        if (!chapterStart) return next;
        // Whole chapters, as many as fit.
        size_t e = next;
        for (size_t after = next; after < n_;) {
            after = NextChapter(after, false);
            if (after - s > limit_) break;
            e = after;
        }
        return e;
    }

    const Case& c_;
    size_t n_;
    size_t limit_ = 0;
    std::vector<size_t> lengthAt_;  // the length of the character beginning there, or 0
    std::vector<bool> lineEnd_;     // whether a line feed ends there
    std::vector<size_t> headings_;  // where heading lines begin
    bool prefaceBlank_ = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Case c = ReadCase(data, size);
    const TextMap map(c);
    const std::string mark = map.Mark();
    const ScratchFolder& folder = ScratchFolder::Get();
    folder.Clear();
    const std::string source = folder.Path("source.txt");
    ScratchFolder::Put(source, mark + c.text);

    const SplitSource splitSource{
        source, {c.encoding, static_cast<int>(mark.size())}, static_cast<int64_t>(mark.size() + c.text.size())};
    SplitPlan plan;
    SystemError error = 0;
    FUZZ_CHECK(PlanSplit(splitSource, c.pieceSize, &plan, &error, SplitChoice{c.mode, c.naming}));
    const bool chapterMode = c.mode == SplitMode::ByChapters || c.mode == SplitMode::OneChapterEach;
    FUZZ_CHECK(plan.chapters == static_cast<int64_t>(chapterMode ? map.headings() : 0));
    int64_t expectedCount = 0;
    for (size_t at = 0; at < c.text.size(); at = map.End(at)) ++expectedCount;
    FUZZ_CHECK(plan.count == expectedCount);
    if (plan.count > kMostWritten) return 0;

    const SplitOutcome outcome = WritePieces(plan, folder.path(), u"piece");
    FUZZ_CHECK(outcome.end == SplitOutcome::End::Finished);
    FUZZ_CHECK(outcome.written == plan.count && outcome.failed == 0);
    FUZZ_CHECK(folder.Count() == static_cast<size_t>(plan.count) + 1);

    std::string joined;
    for (int64_t i = 1; i <= plan.count; ++i) {
        const std::string piece = ScratchFolder::Read(PlannedPiecePath(plan, folder.path(), u"piece", i).native());
        FUZZ_CHECK(piece.compare(0, mark.size(), mark) == 0);
        const std::string body = piece.substr(std::min(mark.size(), piece.size()));
        const size_t start = joined.size();
        FUZZ_CHECK(start < c.text.size());
        FUZZ_CHECK(start + body.size() == map.End(start));
        joined += body;
    }
    FUZZ_CHECK(joined == c.text);
    folder.Clear();
    return 0;
}
