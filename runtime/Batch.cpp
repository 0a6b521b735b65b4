/*
 * Runs one operation over a chosen list of text files and turns each file's outcome into a status,
 * a reason and whether its cause will repeat. RunBatch walks the chosen indices in order, calls
 * BatchOperation::Run for each file, counts what became of it, and stops before the next file when
 * a stop is asked for or a failed result repeats. BatchSplit detects and checks a novel's
 * encoding, plans its pieces and writes them into a folder of its own that no listed source folder
 * or earlier novel of the batch uses. BatchReplace and BatchClean map the outcome of an in-place
 * replace or clean onto batch results. Helpers list a folder tree's .txt files, filter names and
 * look for an earlier split's pieces.
 */
#include "runtime/Batch.h"

#include "runtime/EncodingForm.h"
#include "runtime/FileEncoding.h"
#include "runtime/HeadingRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <system_error>

namespace {

// Only these two modes need headings; every other mode gets numbered piece names and no heading
// check.
bool IsChapter(SplitMode mode) { return mode == SplitMode::ByChapters || mode == SplitMode::OneChapterEach; }

// Only ASCII A–Z are lowered and every other unit passes through, so folding never changes a
// string's length; HoldsEarlierPieces compares prefixes of equal size on that basis.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

std::u16string FoldedText(std::u16string_view text) {
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

// A folder as compared: separators of either kind, none at the end, ASCII letters in one case (as
// Windows compares names; Chinese names have no case).
std::u16string FolderKey(const std::filesystem::path& folder) {
    // lexically_normal works on the text alone, so "D:\Out\Book\" and "d:/out/./book" both give
    // "d:/out/book", but two paths reaching one folder through a link still differ.
    std::u16string key = FoldedText(folder.lexically_normal().u16string());
    std::replace(key.begin(), key.end(), u'\\', u'/');
    while (key.size() > 1 && key.back() == u'/') key.pop_back();
    return key;
}

// "书.TXT" counts; "书.txt.bak" does not, since its extension is ".bak".
bool IsTextName(const std::filesystem::path& path) { return FoldedText(path.extension().u16string()) == u".txt"; }

// The error stays 0 for reasons that carry no system error.
BatchFileResult Failed(BatchReason reason, SystemError error = 0) {
    return {.status = BatchStatus::Failed,
            .reason = reason,
            .error = error,
            .repeats = false,
            .outputs = 0,
            .where = {},
            .message = {}};
}

BatchFileResult Skipped(BatchReason reason) {
    return {.status = BatchStatus::Skipped,
            .reason = reason,
            .error = 0,
            .repeats = false,
            .outputs = 0,
            .where = {},
            .message = {}};
}

// A failure to write output: it repeats when the system says the next write would fail the same way.
BatchFileResult WriteFailure(SystemError error, const std::filesystem::path& where) {
    BatchFileResult result = Failed(BatchReason::WriteFailed, error);
    result.repeats = ErrorWillRepeat(error);
    result.where = where;
    return result;
}

}  // namespace

// The stem of "D:/书/长篇.txt", 长篇, is put in "D:/书" when outputFolder is empty and in outputFolder
// otherwise.
std::filesystem::path NovelOutputFolder(const std::filesystem::path& novel, const std::filesystem::path& outputFolder) {
    const std::filesystem::path base = outputFolder.empty() ? novel.parent_path() : outputFolder;
    return PathInFolder(base, novel.stem().u16string());
}

bool HoldsEarlierPieces(const std::filesystem::path& folder, const std::u16string& name) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A folder that cannot be listed counts as holding no pieces, so the split goes ahead.
    if (error) return false;
    // The underscore is part of the prefix: for name 书, "书_01.txt" is looked at, but "书名_01.txt"
    // is not.
    const std::u16string prefix = FoldedText(name) + u"_";
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::u16string file = entry.path().filename().u16string();
        // At least one character must follow the prefix. Only the file name's head is folded; its
        // tail goes unchanged to ReadPieceNameTail, which decides whether it is a piece's tail.
        if (file.size() <= prefix.size() || FoldedText(file.substr(0, prefix.size())) != prefix) continue;
        if (ReadPieceNameTail(std::u16string_view(file).substr(prefix.size()))) return true;
    }
    return false;
}

std::vector<std::filesystem::path> ListTextFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // An explicit stack instead of recursion; the visiting order does not matter because the
    // result is sorted at the end.
    std::vector<std::filesystem::path> pending{folder};
    while (!pending.empty()) {
        const std::filesystem::path here = pending.back();
        pending.pop_back();
        std::error_code error;
        std::filesystem::directory_iterator entries(here, error);
        // Unreadable folders, the starting one included, are passed over silently, so an
        // unreadable root gives an empty list.
        if (error) continue;
        std::vector<std::filesystem::path> texts, folders;
        for (const std::filesystem::directory_entry& entry : entries) {
            // An entry whose kind cannot be told fails both tests and is ignored.
            std::error_code kindError;
            if (entry.is_directory(kindError)) folders.push_back(entry.path());
            else if (entry.is_regular_file(kindError) && IsTextName(entry.path())) texts.push_back(entry.path());
        }
        std::set<std::u16string> novels;
        // Folded stems, so "书.TXT" also hides a subfolder named "书".
        for (const std::filesystem::path& text : texts) novels.insert(FoldedText(text.stem().u16string()));
        for (const std::filesystem::path& sub : folders)
            if (!novels.count(FoldedText(sub.filename().u16string()))) pending.push_back(sub);
        files.insert(files.end(), texts.begin(), texts.end());
    }
    // Paths compare element by element, so the order does not depend on the order in which the
    // folders were walked.
    std::sort(files.begin(), files.end());
    return files;
}

bool MatchesNameFilter(std::u16string_view name, std::u16string_view filter) {
    // An empty filter matches every name.
    if (filter.empty()) return true;
    return FoldedText(name).find(FoldedText(filter)) != std::u16string::npos;
}

// The steps run in a fixed order: detect, check every byte, plan, pick and claim the output
// folder, write. Each can end the file with its own reason, and nothing is written before the
// folder checks pass.
BatchFileResult BatchSplit::Run(const std::filesystem::path& file, const BatchStep& step) {
    // What the file is: its encoding told from its head, then checked against every byte.
    const FileEncoding found = DetectFileEncoding(file);
    if (found.status == FileEncoding::Status::Unreadable) return Failed(BatchReason::Unreadable, found.error);
    if (found.status != FileEncoding::Status::Text) return Failed(BatchReason::NotText);
    DetectedEncoding encoding = found.detected;
    const int64_t total = found.size;
    // The callback always returns true, so the check is never asked to stop partway.
    const auto reportRead = [&step](int64_t done, int64_t size) {
        // Checking reads the file once and writing once more: each is half of the file's share.
        if (step.progress) step.progress(done / 2, size);
        return true;
    };
    const EncodingCheck check = CheckFileEncoding(file, encoding, false, reportRead);
    switch (check.status) {
    case EncodingCheck::Status::Valid:
        break;
    case EncodingCheck::Status::Unreadable:
    case EncodingCheck::Status::Stopped:
        return Failed(BatchReason::Unreadable, check.error);
    case EncodingCheck::Status::NotText:
        return Failed(BatchReason::NotText);
    case EncodingCheck::Status::NotUtf8:
        return Failed(BatchReason::MixedEncoding);
    }
    // The four-byte flag from the full check is kept only for GBK; for any other encoding it is
    // cleared.
    encoding.fourByteCharacters = encoding.encoding == TextEncoding::Gbk && check.fourByteCharacters;

    SplitChoice choice = settings_.choice;
    // Names taken from headings make sense only in a chapter mode.
    if (!IsChapter(choice.mode)) choice.naming = PieceNaming::Number;
    SplitPlan plan;
    SystemError error = 0;
    const SplitSource source{.path = file, .encoding = encoding, .size = found.size};
    // A failed plan counts as unreadable, with the system error it gave.
    if (!PlanSplit(source, settings_.pieceSize, &plan, &error, choice, {}, settings_.headingRules))
        return Failed(BatchReason::Unreadable, error);
    // No pieces at all means a text with nothing in it: skipped, not failed.
    if (plan.count == 0) return Skipped(BatchReason::Empty);
    if (IsChapter(choice.mode) && plan.chapters == 0) return Failed(BatchReason::NoHeadings);

    // Where the pieces go: a folder of the novel's own, never one the listed texts are in, never one
    // another novel of this batch wrote to.
    const std::filesystem::path folder = NovelOutputFolder(file, settings_.outputFolder);
    const std::u16string name = file.stem().u16string();
    const std::u16string key = FolderKey(folder);
    for (const std::filesystem::path& listed : settings_.sourceFolders)
        if (FolderKey(listed) == key) return Failed(BatchReason::OutputIsSource);
    // Two novels "a/书.txt" and "b/书.txt" with one outputFolder share the folder "…/书"; the second
    // fails here instead of writing over the first's pieces.
    if (usedFolders_.count(key)) return Failed(BatchReason::SameOutput);
    if (PathExists(folder) && !IsFolder(folder)) {
        BatchFileResult result = Failed(BatchReason::OutputNotFolder);
        result.where = folder;
        return result;
    }
    // This check comes before CreateFolders and before the folder is claimed, so a skipped novel
    // neither creates a folder nor blocks a later one.
    if (IsFolder(folder) && HoldsEarlierPieces(folder, name) && !settings_.replaceExisting)
        return Skipped(BatchReason::ExistingOutput);
    if (!CreateFolders(folder, &error)) return WriteFailure(error, folder);
    // Claimed only once the folder exists, so a novel that failed earlier leaves it free.
    usedFolders_.insert(key);

    SplitControl control;
    // The write fills the second half: with total 1000 and 400 bytes written, progress shows 500 +
    // 200 = 700.
    control.progress = [&step, total](const SplitProgress& p) {
        if (step.progress) step.progress(total / 2 + p.bytesWritten / 2, total);
    };
    const SplitOutcome outcome = WritePieces(plan, folder, name, control);
    // The source changed between planning and writing, so the pieces no longer match the text.
    if (outcome.sourceChanged) return Failed(BatchReason::SourceChanged);
    if (outcome.sourceFailed) return Failed(BatchReason::Unreadable, outcome.error);
    // An early end or any single failed piece both fail the file, reporting the path that failed
    // and how many pieces did get written.
    if (outcome.end == SplitOutcome::End::Failed || outcome.failed != 0) {
        BatchFileResult result = WriteFailure(outcome.error, outcome.failedPath);
        // WritePieces ends early only for a cause that would repeat for its next pieces.
        result.repeats = result.repeats || outcome.end == SplitOutcome::End::Failed;
        result.outputs = outcome.written;
        return result;
    }
    // Runs only after every piece was written; a failure above leaves the earlier pieces where
    // they are.
    if (settings_.afterWritten) settings_.afterWritten(plan, folder, name);
    // A default result is Done with no reason.
    BatchFileResult result;
    result.outputs = outcome.written;
    return result;
}

BatchFileResult BatchReplace::Run(const std::filesystem::path& file, const BatchStep& step) {
    // A per-file copy, so request_ keeps no path from one file to the next.
    ReplaceRequest request = request_;
    request.path = file;
    const ReplaceOutcome outcome = ReplaceInFile(request, [&step](int64_t done, int64_t total) {
        if (step.progress) step.progress(done, total);
        return true;
    });
    using Status = ReplaceOutcome::Status;
    switch (outcome.status) {
    case Status::Replaced: {
        BatchFileResult result;
        result.outputs = outcome.replacements;
        return result;
    }
    case Status::NothingChanged:
        return Skipped(BatchReason::NothingFound);
    case Status::Unreadable:
    case Status::Stopped:
        return Failed(BatchReason::Unreadable, outcome.error);
    case Status::NotText:
        return Failed(BatchReason::NotText);
    case Status::NotUtf8:
        return Failed(BatchReason::MixedEncoding);
    case Status::Unencodable:
        return Failed(BatchReason::Unencodable);
    case Status::Refused:
        return Failed(BatchReason::HeldOpen, outcome.error);
    case Status::Busy:
        // Busy is reported as the file having been changed by another program.
        return Failed(BatchReason::SourceChanged);
    case Status::WriteFailed:
        // The write failed on the file itself, so where names it.
        return WriteFailure(outcome.error, file);
    case Status::OriginalMoved: {
        // The original is whole under another name: nothing more is done until the user has seen it.
        BatchFileResult result = WriteFailure(outcome.error, outcome.movedTo);
        result.repeats = true;
        return result;
    }
    }
    // Reached only when the status has a value outside the cases above.
    return Failed(BatchReason::Unreadable, outcome.error);
}

BatchClean::BatchClean(CleanRequest request, std::shared_ptr<const HeadingRules> headings)
    : request_(std::move(request)), headings_(std::move(headings)) {
    // Clearing saveAs makes every file rewritten in place.
    request_.saveAs.clear();
    // headings_ keeps the rules alive for as long as this object, so the plain pointer handed to
    // the request stays valid.
    if (headings_) request_.headings = headings_.get();
}

namespace {

std::u16string CodePointText(char32_t c) {
    char text[16];
    // %04X pads to at least four digits: 0x4E2D gives "U+4E2D", 0x1F600 gives "U+1F600".
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    // The text is ASCII, so each byte is widened as it stands.
    return std::u16string(text, text + std::strlen(text));
}

std::u16string NumberOf(int64_t n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// The characters the output could not hold, the first few with their lines.
std::u16string FaultsMessage(const CleanOutcome& outcome) {
    // The count is the whole number of faults; only those in outcome.faults are named, each with
    // its line.
    std::u16string text = u"共";
    text.append(NumberOf(outcome.faultCount)).append(u"个");
    for (size_t i = 0; i < outcome.faults.size(); ++i) {
        const CharacterFault& fault = outcome.faults[i];
        text.append(i == 0 ? u"：" : u"，");
        if (fault.undecodable) {
            text.append(u"无法解码的字节");
        } else {
            text.append(u"“");
            // Above the BMP a surrogate pair is built: U+1F600 gives v = 0xF600, high 0xD800 +
            // 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
            if (fault.character >= 0x10000) {
                const char32_t v = fault.character - 0x10000;
                text.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                text.push_back(static_cast<char16_t>(fault.character));
            }
            text.append(u"”(").append(CodePointText(fault.character)).append(u")");
        }
        text.append(u"在第").append(NumberOf(fault.line)).append(u"行");
    }
    return text;
}

// A failure with repeats set: RunBatch counts this file and stops before the next one.
BatchFileResult Halting(BatchReason reason, std::u16string message) {
    BatchFileResult result = Failed(reason);
    result.repeats = true;
    result.message = std::move(message);
    return result;
}

}  // namespace

BatchFileResult BatchClean::Run(const std::filesystem::path& file, const BatchStep& step) {
    // Loading a conversion's dictionaries takes a while: once for the batch.
    if (request_.chinese != ChineseConversion::None && !request_.converter) {
        // One attempt per batch: after a failure, each later call halts with the same message
        // without trying again.
        if (!converterTried_) {
            converterTried_ = true;
            try {
                request_.converter = MakeChineseConverter(request_.chinese);
            } catch (const std::exception& e) {
                const std::string what = e.what();
                converterProblem_ =
                    FormOf(TextEncoding::Utf8).decode(reinterpret_cast<const unsigned char*>(what.data()), what.size());
            }
        }
        if (!request_.converter) return Halting(BatchReason::NoConverter, converterProblem_);
    }
    // request_ keeps the converter made above for the next files; the copy adds only this file's
    // path.
    CleanRequest request = request_;
    request.path = file;
    const CleanOutcome outcome = CleanFile(request, [&step](int64_t done, int64_t total) {
        if (step.progress) step.progress(done, total);
        return true;
    });
    using Status = CleanOutcome::Status;
    switch (outcome.status) {
    case Status::Done: {
        BatchFileResult result;
        // The output count is every rule's changes, plus the conversion's and the layout's.
        for (const CleanStep& rule : outcome.rules) result.outputs += rule.changes;
        result.outputs += outcome.chinese.changes + outcome.layout.changes;
        return result;
    }
    // A preview writes nothing, so it counts with files that need no change.
    case Status::Previewed:
    case Status::NothingChanged:
        return Skipped(BatchReason::AlreadyClean);
    case Status::Unreadable:
    case Status::Stopped:
        return Failed(BatchReason::Unreadable, outcome.error);
    case Status::NotText:
        return Failed(BatchReason::NotText);
    case Status::Unrepresentable: {
        BatchFileResult result = Failed(BatchReason::Unrepresentable);
        result.message = FaultsMessage(outcome);
        return result;
    }
    case Status::RegexGaveUp:
    case Status::RegexFailed:
    case Status::BadRule: {
        // The same rule would fail the next files too.
        std::u16string text = u"第";
        // failedRule counts from zero and is shown from one: failedRule 2 gives "第3条规则".
        text.append(NumberOf(static_cast<int64_t>(outcome.failedRule) + 1)).append(u"条规则");
        // The rule's own text is added only when the index names a rule of the request.
        if (outcome.failedRule < request_.rules.size())
            text.append(u"“").append(RuleLine(request_.rules[outcome.failedRule])).append(u"”");
        if (outcome.status == Status::RegexGaveUp)
            text.append(u"在第").append(NumberOf(outcome.failedLine)).append(u"行回溯过多，放弃了");
        else
            text.append(u"：").append(outcome.message);
        return Halting(BatchReason::RuleFailed, std::move(text));
    }
    case Status::NoConverter:
        return Halting(BatchReason::NoConverter, outcome.message);
    case Status::Refused:
        return Failed(BatchReason::HeldOpen, outcome.error);
    case Status::Busy:
        return Failed(BatchReason::SourceChanged);
    case Status::WriteFailed:
        return WriteFailure(outcome.error, file);
    case Status::OriginalMoved: {
        BatchFileResult result = WriteFailure(outcome.error, outcome.movedTo);
        result.repeats = true;
        return result;
    }
    }
    return Failed(BatchReason::Unreadable, outcome.error);
}

BatchSummary RunBatch(const std::vector<BatchFile>& files, const std::vector<size_t>& chosen,
                      BatchOperation& operation, const BatchControl& control) {
    BatchSummary summary;
    BatchProgress progress;
    progress.totalFiles = static_cast<int64_t>(chosen.size());
    // The byte total uses the sizes the files were listed with, not their sizes now.
    for (const size_t i : chosen) progress.totalBytes += files[i].size;
    if (control.progress) control.progress(progress);
    for (size_t k = 0; k < chosen.size(); ++k) {
        // Checked before each file: a halt from the previous result wins over a stop request, and
        // stopped is set only when no halt caused the end.
        if (summary.halted || (control.stopRequested && control.stopRequested())) {
            summary.stopped = !summary.halted;
            // With 10 files chosen and the batch ending before k = 3, 7 are left not reached.
            summary.notReached = static_cast<int64_t>(chosen.size() - k);
            break;
        }
        const size_t i = chosen[k];
        if (control.started) control.started(i);
        const int64_t before = progress.bytes;
        const int64_t listed = files[i].size;
        BatchStep step;
        // The lambda holds references to this iteration's locals; it is used only while Run is in
        // progress.
        step.progress = [&](int64_t done, int64_t total) {
            // The file's share of the total is the size it was listed with, whatever it holds now.
            if (total <= 0) return;
            // Done bytes are scaled to the listed size: with before 5000, listed 2000 and 300 of
            // 600 done, bytes shows 6000. The double keeps listed × done from overflowing.
            progress.bytes = before + static_cast<int64_t>(static_cast<double>(listed) * done / total);
            if (control.progress) control.progress(progress);
        };
        const BatchFileResult result = operation.Run(files[i].path, step);
        switch (result.status) {
        case BatchStatus::Done:
            ++summary.done;
            break;
        case BatchStatus::Skipped:
            ++summary.skipped;
            break;
        // Failed, and any other status an operation might return, counts as failed.
        default:
            ++summary.failed;
            break;
        }
        // Only a failure whose cause repeats halts the batch; the failed file is still counted
        // above.
        if (result.status == BatchStatus::Failed && result.repeats) {
            summary.halted = true;
            summary.haltedAt = i;
        }
        progress.files = static_cast<int64_t>(k + 1);
        // After a file, its full listed share counts as done, whatever its own progress last
        // reported.
        progress.bytes = before + listed;
        if (control.finished) control.finished(i, result);
        if (control.progress) control.progress(progress);
    }
    return summary;
}
