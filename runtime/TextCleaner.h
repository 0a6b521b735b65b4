#pragma once
// 文本整理's work on a file, portable: the window, the tests and the benchmark call it.
//
// The file streams through line by line. Each line is read as UTF-16 from its own encoding: in a file
// that is not UTF-16, a line that is well-formed UTF-8 holding at least two characters of three bytes or
// more is UTF-8, one that is not well-formed UTF-8 is GBK, and any other (ASCII, or too short to tell)
// is of the run of lines before it, so that a file made of UTF-8 parts and GBK parts (chapters from
// several sources joined) is read each part in its own encoding and reported as mixed, with where its
// parts begin. Then, in this order: the rules (CleanRules.h) in their order, 简繁 conversion, 排版, and
// the encoding of the output. A line longer than kLongestLine bytes is taken in parts of about that
// size, cut between characters: a rule sees each part alone.
//
// 排版: every line of text loses the blanks around it (spaces, tabs, U+3000, stray CRs) and is indented
// with two full-width spaces; a chapter heading (HeadingRules) is not indented and gets one blank line
// before and after it; every other run of blank lines becomes one blank line or none; blank lines at the
// start and end go; every line, the last included, ends with CR LF or LF.
//
// Without 排版 each line keeps its own line end. A line that no step changed and whose encoding is the
// output's is written as the very bytes it was read from.
//
// Characters the output's encoding cannot hold (and bytes of the input that were no character of its
// encoding) are counted, the first few named with their line; the request says whether they stop the
// work or are written as "?". In place, the result is written beside the file and swapped in as the
// replace does it (FileSwap.h): the original stays whole byte for byte in every failure. The result is
// written, and handed to the disk, by a thread of the call's own while the next lines are cleaned. At
// most a few MiB are held whatever the file's size. The call does not touch any window.

#include "runtime/ChineseConversion.h"
#include "runtime/CleanRules.h"
#include "runtime/FileSwap.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HeadingRules;

inline constexpr size_t kLongestLine = size_t{1} << 20;

struct LayoutOptions {
    bool enabled = false;
    bool keepOneBlankLine = true;  // a run of blank lines becomes one; else none
    bool crlf = true;              // line ends CR LF; else LF
};

struct CleanRequest {
    std::filesystem::path path;
    // Empty: the result takes the file's place. Else it is written there (over any file of that name).
    std::filesystem::path saveAs;
    std::vector<CleanRule> rules;  // those ticked off are skipped
    ChineseConversion chinese = ChineseConversion::None;
    LayoutOptions layout;
    OutputEncoding output = OutputEncoding::Unchanged;
    bool questionMarks = false;  // unrepresentable characters written as "?"; else they stop the work
    PreviousVersion previousVersion = PreviousVersion::Recycled;
    // The chapter headings for 排版; none: the built-in rule.
    const HeadingRules* headings = nullptr;
    // The 简繁 converter made already for chinese (a batch makes it once for all its files); none: the
    // work makes its own.
    std::shared_ptr<const ChineseConverter> converter{};
};

// How many lines a step changed, and the first few of them before and after.
struct CleanSample {
    int64_t line = 0;  // 1-based, in the file read
    std::u16string before;
    std::u16string after;
    bool deleted = false;
};
struct CleanStep {
    int64_t changes = 0;
    std::vector<CleanSample> samples;
};
inline constexpr size_t kCleanSamples = 3;

struct CharacterFault {
    char32_t character = 0;  // U+FFFD for bytes that were no character
    int64_t line = 0;
    bool undecodable = false;  // bytes of the input, not a character the output lacks
};
inline constexpr size_t kNamedFaults = 5;

// Where a part of one encoding begins.
struct EncodingRun {
    int64_t firstLine = 0;
    TextEncoding encoding = TextEncoding::Gbk;
};
inline constexpr size_t kListedRuns = 20;

struct CleanOutcome {
    enum class Status {
        Done,            // the result is written (in place, or at saveAs)
        Previewed,       // PreviewCleaning: the report is complete, nothing was written
        NothingChanged,  // in place, and the result would be the file as it is: not rewritten
        Unreadable,      // the file could not be read (error)
        NotText,         // it holds zero bytes and is not UTF-16
        Unrepresentable, // characters the output cannot hold (faults), and the request said stop
        RegexGaveUp,     // rule failedRule gave up on line failedLine (too much backtracking)
        RegexFailed,     // rule failedRule's replacement was refused (message)
        BadRule,         // rule failedRule cannot be used (message)
        NoConverter,     // the 简繁 conversion cannot be made (message)
        Refused,         // the file cannot be replaced now: read-only or held by a program (error)
        Busy,            // another program writes it, or changed it while it was read
        WriteFailed,     // the new file could not be written or swapped in; the original is whole (error)
        OriginalMoved,   // the swap stopped halfway: the original is whole under movedTo (error)
        Stopped,         // the progress callback stopped the work
    } status = Status::Unreadable;

    DetectedEncoding detected;  // the file's encoding as its head tells it
    bool mixed = false;         // lines of both UTF-8 and GBK
    std::vector<EncodingRun> runs;  // the first kListedRuns parts
    int64_t runCount = 0;

    std::vector<CleanStep> rules;  // one per rule of the request, in its order
    CleanStep chinese;
    CleanStep layout;
    int64_t faultCount = 0;
    std::vector<CharacterFault> faults;  // the first kNamedFaults

    size_t failedRule = 0;
    int64_t failedLine = 0;
    std::u16string message;

    int64_t linesRead = 0;
    int64_t bytesWritten = 0;
    SystemError error = 0;
    std::filesystem::path movedTo;
    bool previousDeleted = false;
};

// Called after each block with the bytes read so far and the file's size; false stops the work.
using CleanProgress = std::function<bool(int64_t done, int64_t total)>;

// Runs every step over the whole file without writing anything: the report of what CleanFile would do.
CleanOutcome PreviewCleaning(const CleanRequest& request, const CleanProgress& progress = {});
CleanOutcome CleanFile(const CleanRequest& request, const CleanProgress& progress = {});

// "GBK", "UTF-8", "UTF-8 BOM", "UTF-16 LE BOM", or "不变".
const char16_t* OutputEncodingName(OutputEncoding output);
