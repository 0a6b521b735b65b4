#pragma once
// 批量处理: one operation run over a list of text files, one file after the other, on the caller's
// thread (the batch window's worker). Portable: the window, the tests and the benchmark all call it.
//
// A file's failure (not a text, held open, a character the target cannot hold) is that file's and the
// batch goes on; a failure whose cause will repeat for the next files (disk full, the output folder
// gone or denied) stops the batch there. A stop asked for is honoured between files, so that every
// file ends whole: done, or untouched.
//
// The operations are kinds of BatchOperation: the split (the split page's choice and size), the
// plain replace (the replace page's find and replacement) and 文本整理 (its rules, 排版, conversion and
// output encoding). Another kind is one more class with a Run.

#include "runtime/Replace.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"
#include "runtime/TextCleaner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// What became of one file of the batch.
enum class BatchStatus {
    Waiting,  // not run yet (or not reached: the batch stopped before it)
    Working,
    Done,
    Skipped,  // nothing to do, or left as the user asked
    Failed,
};

// Why a file was skipped or failed.
enum class BatchReason {
    None,
    Empty,             // skipped: a text without any character
    ExistingOutput,    // skipped: its earlier output was kept, as the user chose
    NothingFound,      // skipped: the replace found nothing to replace, the file was not rewritten
    NotText,           // zero bytes in a file that is not UTF-16
    Unreadable,        // the file could not be read (error)
    HeldOpen,          // another program holds it, or it is read-only (error)
    MixedEncoding,     // UTF-8 only up to a point: which encoding is meant is the user's to say, file by file
    NoHeadings,        // a chapter mode, and no chapter heading in the text
    Unencodable,       // a character of the find or replacement text has no form in the file's encoding
    SourceChanged,     // another program wrote the file while it was worked on
    OutputNotFolder,   // the output folder's name is taken by a file
    OutputIsSource,    // the output would go among the listed texts themselves
    SameOutput,        // another file of the batch already wrote to the same output folder
    WriteFailed,       // the output could not be written (error)
    AlreadyClean,      // skipped: 文本整理 would leave the file as it is, it was not rewritten
    Unrepresentable,   // characters the output encoding cannot hold (message names them)
    RuleFailed,        // a rule of 文本整理 could not be used or run (message): it would fail every file
    NoConverter,       // the 简繁 conversion cannot be made (message)
};

struct BatchFileResult {
    BatchStatus status = BatchStatus::Done;
    BatchReason reason = BatchReason::None;
    SystemError error = 0;
    // The cause will repeat for the next files: the batch stops after this one.
    bool repeats = false;
    int64_t outputs = 0;  // pieces written, or replacements made
    std::filesystem::path where;  // the path the failure was at, when not the file itself
    std::u16string message{};     // what the failure was, in words, where the reason alone does not say
};

// What an operation sees of the batch while it works on one file.
struct BatchStep {
    // Bytes of the file done so far and its size, for the overall progress.
    std::function<void(int64_t done, int64_t total)> progress;
};

class BatchOperation {
public:
    virtual ~BatchOperation() = default;
    // Works on one file, whole: the batch asks it to stop only between files.
    virtual BatchFileResult Run(const std::filesystem::path& file, const BatchStep& step) = 0;
};

// The split of each novel into a folder of its own, named after it, in outputFolder or (empty) beside
// the novel. The novel's encoding is detected and checked against the whole file first.
struct BatchSplitSettings {
    int64_t pieceSize = 0;
    SplitChoice choice;
    std::filesystem::path outputFolder;
    // Novels whose folder already holds pieces of an earlier split: false skips them.
    bool replaceExisting = true;
    std::shared_ptr<const HeadingRules> headingRules{};
    // The folders the listed texts are in: no novel's pieces go into one of them.
    std::set<std::filesystem::path> sourceFolders{};
    // Called after a novel's pieces were all written, with its plan, folder and name: the pieces of an
    // earlier split that the new one did not write over go then (the Recycle Bin on Windows).
    std::function<void(const SplitPlan& plan, const std::filesystem::path& folder, const std::u16string& name)>
        afterWritten{};
};

class BatchSplit : public BatchOperation {
public:
    explicit BatchSplit(BatchSplitSettings settings) : settings_(std::move(settings)) {}
    BatchFileResult Run(const std::filesystem::path& file, const BatchStep& step) override;

private:
    BatchSplitSettings settings_;
    std::set<std::u16string> usedFolders_;  // output folders written so far, in folded form
};

// The replace page's replace on each file in place: request.path is set for each.
class BatchReplace : public BatchOperation {
public:
    explicit BatchReplace(ReplaceRequest request) : request_(std::move(request)) {}
    BatchFileResult Run(const std::filesystem::path& file, const BatchStep& step) override;

private:
    ReplaceRequest request_;
};

// 文本整理 on each file in place: request.path is set for each and request.saveAs is not used. The
// 简繁 converter is made once, for the first file, unless the request brings one; headings (kept
// alive here) are 排版's chapter headings.
class BatchClean : public BatchOperation {
public:
    explicit BatchClean(CleanRequest request, std::shared_ptr<const HeadingRules> headings = {});
    BatchFileResult Run(const std::filesystem::path& file, const BatchStep& step) override;

private:
    CleanRequest request_;
    std::shared_ptr<const HeadingRules> headings_;
    bool converterTried_ = false;
    std::u16string converterProblem_;
};

// The folder a novel's pieces go to: its name without the extension, in outputFolder, or beside the
// novel when outputFolder is empty.
std::filesystem::path NovelOutputFolder(const std::filesystem::path& novel, const std::filesystem::path& outputFolder);

// Whether folder holds pieces an earlier split of name wrote (name_01.txt, name_001_标题.txt, ...).
bool HoldsEarlierPieces(const std::filesystem::path& folder, const std::u16string& name);

// The .txt files (the extension in any case) in folder and its subfolders, sorted by path. A subfolder
// beside a novel of the same name ("书.txt" and "书\") is that novel's output and is left out, so that
// a folder split before lists its novels, not their pieces. Unreadable subfolders are passed over.
std::vector<std::filesystem::path> ListTextFiles(const std::filesystem::path& folder);

// Whether a file's name holds filter, ASCII letters in any case; an empty filter holds everywhere.
bool MatchesNameFilter(std::u16string_view name, std::u16string_view filter);

struct BatchFile {
    std::filesystem::path path;
    int64_t size = 0;
};

// Where the batch has got to, after each file and as the current file goes.
struct BatchProgress {
    int64_t files = 0;       // files ended
    int64_t totalFiles = 0;
    int64_t bytes = 0;       // of the files ended and of the current one so far
    int64_t totalBytes = 0;
};

struct BatchControl {
    // Asked before each file: true stops the batch there.
    std::function<bool()> stopRequested{};
    std::function<void(size_t index)> started{};
    std::function<void(size_t index, const BatchFileResult& result)> finished{};
    std::function<void(const BatchProgress& progress)> progress{};
};

struct BatchSummary {
    int64_t done = 0;
    int64_t skipped = 0;
    int64_t failed = 0;
    int64_t notReached = 0;     // left waiting: the batch stopped before them
    bool stopped = false;       // the user stopped it
    bool halted = false;        // a cause that repeats stopped it
    size_t haltedAt = 0;        // the file whose failure halted it (an index into files)
};

// Runs operation on files[i] for each i of chosen, in that order.
BatchSummary RunBatch(const std::vector<BatchFile>& files, const std::vector<size_t>& chosen,
                      BatchOperation& operation, const BatchControl& control = {});
