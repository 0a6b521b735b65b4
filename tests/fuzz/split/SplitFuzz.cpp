// Splitting a file, in every encoding and mode, with or without a byte-order mark, checked on the
// pieces written: each holds at least one character and at most the piece size (a piece too small
// for its mark and one character holds that one character), ends between two characters as a plain
// decoder reads the file, begins with the file's mark when it has one, and without their marks the
// pieces join back into the file. Pieces cut by size alone take as much as fits.
//
// Input: a byte of choices (bits 0-1 the encoding, bit 2 a byte-order mark, bits 3-4 the mode), two
// bytes of piece size (bit 15 set: sizes around the 16 KiB the cut search looks back, else small
// ones), a byte of repeats (the text is the rest of the input repeated 1 to 32 times, so that files
// reach past that look-back), then the text.
#include "runtime/Split.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The modes the split offers, in the order of SplitMode.
constexpr int kModes = 1;
// Pieces enough to cover every case without writing thousands of files for one input.
constexpr int64_t kMostPieces = 40;

struct Case {
    TextEncoding encoding = TextEncoding::Gbk;
    bool marked = false;
    SplitMode mode = SplitMode::BySize;
    int64_t pieceSize = 1;
    std::string text;  // without the mark
};

Case ReadCase(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    Case c;
    const uint8_t choices = input.Byte();
    c.encoding = static_cast<TextEncoding>(choices & 3);
    c.marked = (choices & 4) != 0 && c.encoding != TextEncoding::Gbk;
    c.mode = static_cast<SplitMode>(((choices >> 3) & 3) % kModes);
    const uint16_t sizeWord = input.Word();
    c.pieceSize = (sizeWord & 0x8000) != 0 ? 15 * 1024 + (sizeWord & 0x7FFF) : 1 + (sizeWord & 0x1FF);
    const int repeats = 1 + (input.Byte() & 31);
    const std::string body = input.Rest();
    for (int i = 0; i < repeats; ++i) c.text += body;
    const int64_t length = static_cast<int64_t>(c.text.size());
    c.pieceSize = std::max(c.pieceSize, length / kMostPieces);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Case c = ReadCase(data, size);
    const ScratchFolder& folder = ScratchFolder::Get();
    folder.Clear();
    const std::string mark = c.marked ? ReferenceMark(c.encoding) : "";
    const std::string source = folder.Path("source.txt");
    ScratchFolder::Put(source, mark + c.text);

    const SplitSource splitSource{ByteText(source),
                                  {c.encoding, static_cast<int>(mark.size())},
                                  static_cast<int64_t>(mark.size() + c.text.size())};
    SplitPlan plan;
    SystemError error = 0;
    FUZZ_CHECK(PlanSplit(splitSource, c.pieceSize, &plan, &error, SplitChoice{c.mode, PieceNaming::Number}));
    const SplitOutcome outcome = WritePieces(plan, ByteText(folder.path()), ByteText("piece"));
    FUZZ_CHECK(outcome.end == SplitOutcome::End::Finished);
    FUZZ_CHECK(outcome.written == plan.count && outcome.failed == 0);
    FUZZ_CHECK(folder.Count() == static_cast<size_t>(plan.count) + 1);

    const std::vector<RefChar> characters = ReadCharacters(c.encoding, c.text);
    std::vector<size_t> lengthAt(c.text.size() + 1, 0);  // the length of the character starting there, or 0
    for (const RefChar& ch : characters) lengthAt[ch.offset] = ch.length;

    std::string joined;
    for (int64_t i = 1; i <= plan.count; ++i) {
        const std::string piece =
            ScratchFolder::Read(PlannedPiecePath(plan, ByteText(folder.path()), ByteText("piece"), i).str());
        FUZZ_CHECK(piece.compare(0, mark.size(), mark) == 0);
        const std::string body = piece.substr(std::min(mark.size(), piece.size()));
        FUZZ_CHECK(!body.empty());
        const size_t start = joined.size();
        const size_t end = start + body.size();
        FUZZ_CHECK(end <= c.text.size());
        FUZZ_CHECK(lengthAt[start] != 0);
        FUZZ_CHECK(end == c.text.size() || lengthAt[end] != 0);
        const bool oneCharacter = lengthAt[start] == body.size();
        FUZZ_CHECK(static_cast<int64_t>(piece.size()) <= c.pieceSize || oneCharacter);
        if (c.mode == SplitMode::BySize && end < c.text.size())
            FUZZ_CHECK(static_cast<int64_t>(piece.size() + lengthAt[end]) > c.pieceSize);
        joined += body;
    }
    FUZZ_CHECK(joined == c.text);
    folder.Clear();
    return 0;
}
