// Splitting into pieces of another encoding (or of the same), sized in bytes as written or in 字, in
// every mode: each piece begins with its encoding's mark and holds whole characters of that encoding
// only; the pieces together hold the text's characters, each itself or, where the pieces' encoding
// cannot hold it, a "?"; a piece holds at most the piece size (bytes with its mark, or 字: characters
// but line breaks) unless it is one character; and split by size, each piece but the last is full:
// the next character would not have fitted.
//
// Input: a byte of choices (bits 0-1 the text's encoding, bit 2 a byte-order mark, bits 3-4 the mode,
// bit 5 the size in 字, bits 6-7 the pieces' encoding: GBK, UTF-8, UTF-8 with its mark, UTF-16 LE with
// its mark), two bytes of piece size, a byte of repeats (the text is the rest of the input repeated 1 to
// 32 times), then the text.
#include "runtime/Split.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMostPieces = 40;
constexpr int64_t kMostWritten = 200;

bool IsLineBreak(const RefChar& c) { return c.code == '\n' || c.code == '\r'; }

// Whether the pieces' character to stands for the text's character from: itself, or a "?" where the
// pieces' encoding (GBK) cannot hold it. GBK's characters other than ASCII and U+3000 have no code
// point here: one of them stands for, or is stood for by, a character that is no ASCII.
bool SameCharacter(const RefChar& from, const RefChar& to, TextEncoding toEncoding) {
    if (to.code == '?') return from.code == '?' || (toEncoding == TextEncoding::Gbk && from.code > 0x7F);
    if (from.code == RefChar::kOther || to.code == RefChar::kOther)
        return (from.code == RefChar::kOther || from.code > 0x7F) && (to.code == RefChar::kOther || to.code > 0x7F);
    return from.code == to.code;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.Byte();
    const ChosenEncoding chosen = ChooseEncoding(choices);
    const TextEncoding encoding = chosen.encoding;
    const std::string& mark = chosen.mark;
    const auto mode = static_cast<SplitMode>((choices >> 3) & 3);
    const SizeUnit unit = (choices & 0x20) != 0 ? SizeUnit::Characters : SizeUnit::Kilobytes;
    constexpr OutputEncoding kOutputEncodings[] = {OutputEncoding::Gbk, OutputEncoding::Utf8, OutputEncoding::Utf8WithBom,
                                                 OutputEncoding::Utf16LeWithBom};
    const OutputEncoding pieceEncoding = kOutputEncodings[choices >> 6];
    const uint16_t sizeWord = input.Word();
    int64_t pieceSize = 1 + (sizeWord & 0x3FF);
    const int repeats = 1 + (input.Byte() & 31);
    const std::string body = input.Rest();
    std::string text;
    for (int i = 0; i < repeats; ++i) text += body;
    pieceSize = std::max<int64_t>(pieceSize, static_cast<int64_t>(text.size()) / kMostPieces);

    const ScratchFolder& folder = ScratchFolder::Get();
    folder.Clear();
    const std::string sourcePath = folder.Path("source.txt");
    ScratchFolder::Put(sourcePath, mark + text);
    const DetectedEncoding detected{encoding, static_cast<int>(mark.size())};
    const SplitSource source{sourcePath, detected, static_cast<int64_t>(mark.size() + text.size())};
    const SplitChoice choice{.mode = mode,
                             .naming = PieceNaming::Number,
                             .unit = unit,
                             .encoding = pieceEncoding,
                             .questionMarks = true};

    SplitPlan plan;
    SystemError error = 0;
    FUZZ_CHECK(PlanSplit(source, pieceSize, &plan, &error, choice));
    if (plan.count > kMostWritten) return 0;
    const SplitOutcome outcome = WritePieces(plan, folder.path(), u"piece");
    FUZZ_CHECK(outcome.end == SplitOutcome::End::Finished);
    FUZZ_CHECK(outcome.written == plan.count && outcome.failed == 0);

    const TextEncoding out = OutputTextEncoding(detected.encoding, pieceEncoding);
    const std::string outMark(OutputByteOrderMark(detected, pieceEncoding));
    const bool converted = ConvertsText(detected.encoding, pieceEncoding);
    const std::vector<RefChar> from = ReadCharacters(encoding, text);
    // The text's bytes that are no character, and GB18030's four-byte characters (which code page 936
    // does not read), may become more than one "?": the characters are then not compared one by one.
    const bool plain = std::none_of(from.begin(), from.end(), [encoding](const RefChar& c) {
        return !c.valid() || (encoding == TextEncoding::Gbk && c.length == 4);
    });

    std::vector<RefChar> written;  // the pieces' characters, one piece after another
    std::vector<std::string> bodies;
    for (int64_t i = 1; i <= plan.count; ++i) {
        const std::string piece = ScratchFolder::Read(PlannedPiecePath(plan, folder.path(), u"piece", i).native());
        FUZZ_CHECK(piece.compare(0, outMark.size(), outMark) == 0);
        bodies.push_back(piece.substr(std::min(outMark.size(), piece.size())));
        const std::vector<RefChar> characters = ReadCharacters(out, bodies.back());
        FUZZ_CHECK(!characters.empty());
        if (converted || plain)
            FUZZ_CHECK(std::all_of(characters.begin(), characters.end(), [](const RefChar& c) { return c.valid(); }));
        const auto counted = std::count_if(characters.begin(), characters.end(),
                                           [](const RefChar& c) { return !IsLineBreak(c); });
        // At most the piece size, unless it is one character; one chapter each is bounded by nothing.
        if (mode != SplitMode::OneChapterEach && characters.size() > 1) {
            if (unit == SizeUnit::Kilobytes) FUZZ_CHECK(static_cast<int64_t>(piece.size()) <= pieceSize);
            else FUZZ_CHECK(counted <= pieceSize);
        }
        written.insert(written.end(), characters.begin(), characters.end());
    }

    if (!converted) {
        std::string joined;
        for (const std::string& b : bodies) joined += b;
        FUZZ_CHECK(joined == text);
    } else if (plain) {
        FUZZ_CHECK(written.size() == from.size());
        for (size_t i = 0; i < from.size(); ++i) FUZZ_CHECK(SameCharacter(from[i], written[i], out));
    }

    // By size, a piece ends only where the next character would not fit.
    if (mode == SplitMode::BySize && (converted || plain)) {
        for (size_t i = 0; i + 1 < bodies.size(); ++i) {
            const std::vector<RefChar> here = ReadCharacters(out, bodies[i]);
            const RefChar next = ReadCharacters(out, bodies[i + 1]).front();
            if (unit == SizeUnit::Kilobytes) {
                FUZZ_CHECK(static_cast<int64_t>(outMark.size() + bodies[i].size() + next.length) > pieceSize);
            } else {
                const auto counted =
                    std::count_if(here.begin(), here.end(), [](const RefChar& c) { return !IsLineBreak(c); });
                FUZZ_CHECK(IsLineBreak(next) || counted + 1 > pieceSize);
            }
        }
    }
    folder.Clear();
    return 0;
}
