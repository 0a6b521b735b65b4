#pragma once
// Cutting a text file into numbered pieces of at most a given size, or by its chapters, each written to
// its own file named folder + separator + name + "_" + number (+ "_" + the piece's first chapter
// heading) + ".txt". Portable: SplitPage, the tests and the benchmark all call it.
//
// The file is streamed, never held: by size and at line ends, the cuts are found by looking at a
// little of the file around each one (back from the piece's limit to the last line feed); by chapters,
// one pass over the file's lines (ChapterHeadings.h) finds them all before anything is written. Each piece is copied through one reused buffer of at
// most kStreamCallLimit bytes. Every piece ends between two whole characters of the file's encoding,
// no piece is empty, and when the file begins with a byte-order mark every piece begins with it
// (counted in the piece's size), so that each piece reads correctly on its own. Put together without
// their repeated marks, the pieces are the file. Pieces sized in 字, or written in another encoding
// (SplitChoice), are weighed character by character as the file is read (SplitMeasure.h); converted
// pieces begin with their encoding's mark when it has one and join into the converted text.

#include "runtime/HeadingRules.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Between the folder and the piece's name: "\" on Windows; "/" natively, where the tests and the
// benchmark run.
inline constexpr std::filesystem::path::value_type kPieceSeparator = std::filesystem::path::preferred_separator;

// The piece size in bytes for a size typed in KB, the fraction of a byte dropped. Nothing when that
// size cannot work: not above 1e-7, negative, or less than one byte. Sizes beyond any file's length
// are kept inside int64.
std::optional<int64_t> PieceSizeFromKb(double sizeInKb);

// The width of the piece numbers for count pieces: two digits up to 99 pieces; from 100 on every
// number has as many digits as the count, so that no piece overwrites another.
int PieceNumberWidth(int64_t count);

// The number of piece i (1-based), zero-padded to digits: "01", "150".
std::u16string PieceNumber(int64_t i, int digits);

// folder and fileName joined by exactly one separator: none is added when the folder already ends in
// one, as a drive root (T:\) or a folder typed with its separator does. On Windows "/" counts as a
// separator too.
std::filesystem::path PathInFolder(const std::filesystem::path& folder, const std::u16string& fileName);

// PathInFolder(folder, name + "_" + number + ".txt").
std::filesystem::path PiecePath(const std::filesystem::path& folder, const std::u16string& name, int64_t i, int digits);

// Where the pieces end. A chapter is a heading line and what follows up to the next one; the text
// before the first heading (title, preface) counts as a chapter too.
enum class SplitMode {
    BySize,            // as much as fits, cut between two whole characters (the default)
    BySizeAtLineEnds,  // ends at the last line break that fits; a longer line is cut between characters
    // As many whole chapters as fit; a longer chapter is cut at line ends (a longer line between
    // characters), and the piece holding its last part ends with it, so the next chapter again begins
    // a piece.
    ByChapters,
    // One piece per chapter whatever its size: the piece size does not bound it. The text before the
    // first heading is a piece of its own, unless it holds nothing but blanks and line breaks: then it
    // goes with the first chapter.
    OneChapterEach,
};
// A chapter mode on a text without any heading plans the text as BySizeAtLineEnds does, with
// chapters 0, so that the caller can tell and offer another mode.

// How the pieces are named: name_01.txt, or name_01_<the piece's first chapter heading>.txt in the
// chapter modes (a piece without a heading keeps the plain number).
enum class PieceNaming { Number, NumberAndHeading };

// What the piece size counts: bytes of the pieces as written (typed in KB), or 字, the characters of
// the text, a surrogate pair one character; line breaks (LF, and the CR of CR LF or standing alone) are
// not 字 and are not counted, nor is a byte-order mark.
enum class SizeUnit { Kilobytes, Characters };


struct SplitChoice {
    SplitMode mode = SplitMode::BySize;
    PieceNaming naming = PieceNaming::Number;
    SizeUnit unit = SizeUnit::Kilobytes;
    // The encoding the pieces are written in. Unchanged copies the file's bytes (its byte-order mark
    // too); the others convert the text, each piece beginning with the mark where the encoding has one.
    // A piece sized in bytes is then sized in the bytes written, its mark included, and still ends
    // between whole characters.
    OutputEncoding encoding = OutputEncoding::Unchanged;
    // A character the pieces' encoding cannot hold (or bytes of the file that are no character) is
    // written as "?"; otherwise WritePieces writes nothing while the plan found one.
    bool questionMarks = false;
};


// A character that the pieces' encoding cannot hold, where the text first has it.
struct UnconvertibleCharacter {
    char32_t character = 0;  // U+FFFD for bytes of the file that are no character of its encoding
    int64_t line = 0;        // 1-based
};
// The characters of a converted text that cannot be written as they are: how many, and the first few.
inline constexpr size_t kNamedUnconvertible = 5;
struct Unconvertible {
    int64_t count = 0;
    std::vector<UnconvertibleCharacter> first{};
};

// A text file about to be split: where it is, its encoding and its size when it was looked at.
struct SplitSource {
    std::filesystem::path path;
    DetectedEncoding encoding;
    int64_t size = 0;
};

struct SplitPlan {
    SplitSource source;
    int64_t pieceSize = 0;  // bytes a piece may hold, its byte-order mark included
    int64_t count = 0;      // pieces the text gives; 0 for a text with no character
    int digits = 2;         // width of the piece numbers
    SplitChoice choice;
    // The source's size and last write when planning began: the pieces are the plan's only while the
    // source still has them (and its size is still source.size).
    FileStamp stamp{};
    int64_t chapters = 0;   // chapter headings found (chapter modes only)
    // In the chapter modes: where the first pieces end (WritePieces finds the others again), and, when the
    // pieces are named by their headings in a chapter mode, the first pieces' headings as they go into
    // their file names (empty for a piece without one; the pieces past them keep plain numbers).
    std::vector<int64_t> ends{};
    std::vector<std::u16string> headings{};
    // What counts as a heading in the chapter modes (the user's styles, the lines unticked in this
    // file); none: the built-in rule alone.
    std::shared_ptr<const HeadingRules> headingRules{};
    // When the text is converted: what its pieces' encoding cannot hold (WritePieces refuses to write
    // such a plan unless choice.questionMarks says to write them as "?").
    Unconvertible unconvertible{};
};

// How many piece ends and heading names a plan keeps at most (8 MiB and some 16 MiB), whatever the
// number of pieces a text gives.
inline constexpr size_t kKeptPieceEnds = size_t{1} << 20;
inline constexpr size_t kKeptPieceHeadings = size_t{1} << 17;

// A chapter heading as it goes into a piece's file name: characters a Windows file name cannot hold
// (\ / : * ? " < > | and control characters), halves of surrogate pairs standing alone and U+FFFD
// (what a four-byte character of GB18030 in a GBK heading reads as) become "_", the name is cut to
// kHeadingNameCharacters characters (a pair counts as one and is never cut), and dots and spaces at its
// end are dropped.
inline constexpr size_t kHeadingNameCharacters = 40;
std::u16string HeadingFileName(std::u16string_view heading);

// The file name piece i (1-based) of the plan is written under: name + "_" + number + ".txt", with
// "_" + the piece's heading before ".txt" when the plan names pieces by their headings.
std::u16string PlannedPieceName(const SplitPlan& plan, const std::u16string& name, int64_t i);
// PathInFolder(folder, PlannedPieceName(plan, name, i)).
std::filesystem::path PlannedPiecePath(const SplitPlan& plan, const std::filesystem::path& folder,
                                       const std::u16string& name, int64_t i);

// What follows name + "_" in the file name of a piece a split wrote: the number, at least two digits
// (splits number from 01), then ".txt", or "_", a chapter heading as HeadingFileName gives it, and
// ".txt". ".txt" and the letters of the heading in any case, as Windows compares file names.
struct PieceNameTail {
    std::u16string_view digits;
    std::u16string_view heading;  // empty for a piece named by its number alone
};
// The tail's parts; none when the tail is not of that form ("01x.txt", "1.txt", "01_notes.txt").
std::optional<PieceNameTail> ReadPieceNameTail(std::u16string_view tail);

// Where a split has got to, reported after each piece.
struct SplitProgress {
    int64_t piecesWritten = 0;
    int64_t count = 0;
    int64_t bytesWritten = 0;  // of the source, byte-order marks not counted twice
    int64_t totalBytes = 0;
};

// What the split's caller lets it know while it runs. Both may be left empty.
struct SplitControl {
    // Asked between pieces: true stops the split there, the pieces written so far kept.
    std::function<bool()> stopRequested;
    std::function<void(const SplitProgress&)> progress;
};

// Finds every cut of the source in pieces of pieceSize (> 0) bytes or characters (choice.unit) where
// choice.mode says, and counts
// the pieces (and, in the chapter modes, the headings). A piece too small for its byte-order mark and
// one character still takes one whole character. False (with *error) when the file cannot be read to
// the size it had, or its stamp cannot be read. In the chapter modes the whole file is read once here. control is asked now and then
// whether to go on (false, with *error 0, when it says stop) and told how many bytes are planned.
bool PlanSplit(const SplitSource& source, int64_t pieceSize, SplitPlan* plan, SystemError* error,
               SplitChoice choice = {}, const SplitControl& control = {},
               std::shared_ptr<const HeadingRules> headingRules = {});

struct SplitOutcome {
    enum class End {
        Finished,  // every piece was tried
        Stopped,   // stopRequested said so
        Failed,    // a failure that would repeat for the next pieces, or the source could not be read
    } end = End::Finished;
    int64_t written = 0;        // pieces written and kept
    int64_t failed = 0;         // pieces that could not be written; nothing of them is left on disk
    std::filesystem::path failedPath;  // the first piece that failed, or the source when reading it failed
    SystemError error = 0;      // the system's reason for that failure
    bool sourceFailed = false;  // the failure was in reading the source
    // The source is no longer the one planned (its size or last write differ, or it ended early): the
    // split stopped (end Failed), the pieces written so far kept.
    bool sourceChanged = false;
    // The plan holds characters the pieces' encoding cannot hold and the choice does not write them
    // as "?": nothing was written (end Failed).
    bool unconvertible = false;
    std::filesystem::path firstWritten;  // the first and the last piece written and kept, when there is one
    std::filesystem::path lastWritten;
};

// Writes the pieces of the plan into folder under name, replacing files of the same names. A piece
// that cannot be written is deleted; when the cause will repeat (disk full, access denied, the folder
// gone) the split stops there, otherwise it goes on with the next piece. The source's stamp is
// compared with the plan's before the first piece and after the last: a source changed meanwhile
// (written by another program, saved over) ends the split as sourceChanged, never as Finished.
SplitOutcome WritePieces(const SplitPlan& plan, const std::filesystem::path& folder, const std::u16string& name,
                         const SplitControl& control = {});
