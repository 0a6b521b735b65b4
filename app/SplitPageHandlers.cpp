#include "app/SplitPage.h"

#include "app/LeftoverQuestions.h"
#include "app/SplitChoiceNames.h"
#include "app/SplitInputs.h"
#include "app/TextMessages.h"
#include "runtime/FileEncoding.h"
#include "runtime/OldPiecesWin32.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"
#include "runtime/WideText.h"
#include "toolkit/Dialogs.h"

#include <cwchar>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::wstring NotTextMessage(const std::wstring& path) {
    return L"这个文件不是文本（含有零字节，又不是UTF-16编码的文本），不能分割：\n" + path;
}

std::wstring FolderMessage(const std::wstring& path) {
    return L"请选择一个文本来分割\n" + path + L"\n这是一个文件夹，不是文本。";
}

// The mode, and in the chapter modes the headings found.
std::wstring ModeLine(const SplitPlan& plan) {
    std::wstring line = L"分割方式：" + SplitModeName(plan.choice.mode);
    if (IsChapterMode(plan.choice.mode)) line = line + L"，找到" + NumberText(plan.chapters) + L"个章节标题";
    return line;
}

std::wstring ConfirmationMessage(const SplitPlan& plan) {
    const DetectedEncoding& encoding = plan.source.encoding;
    std::wstring text = L"此次分割成" + NumberText(plan.count) + L"个文本\n" + ModeLine(plan) + L"\n编码：" + EncodingText(encoding);
    if (ConvertsText(encoding.encoding, plan.choice.encoding)) text = text + L"，转换为" + OutputEncodingMenuName(plan.choice.encoding);
    if (!OutputByteOrderMark(encoding, plan.choice.encoding).empty()) text = text + L"，每个文本都以BOM开头";
    if (plan.choice.unit == SizeUnit::Characters) text = text + L"\n分割长度按字数计算（换行不计）";
    return text + L"\n每个文本都在完整的字符之间断开，不会切断任何字符。";
}

std::wstring ProgressMessage(const WorkProgress& progress) {
    return L"正在分割：" + NumberText(progress.steps) + L"/" + NumberText(progress.totalSteps) + L"个文本，" +
           MegabytesOf(progress.bytes) + L"/" + MegabytesOf(progress.totalBytes) + L" MB，按Esc停止";
}

// The question before a split into a folder that holds pieces of an earlier split under the same name.
std::wstring OldPiecesQuestion(const OldPieces& old) {
    const int64_t overwritten = old.OverwrittenCount();
    const int64_t moved = old.Count() - overwritten;
    std::wstring fate;
    if (moved == 0) {
        fate = L"新分割出的文本会覆盖它们。";
    } else if (overwritten == 0) {
        fate = L"新的文本全部写入后，它们会放入回收站。";
    } else {
        fate = L"新分割出的文本会覆盖其中" + NumberText(overwritten) + L"个；其余" + NumberText(moved) +
               L"个在新的文本全部写入后放入回收站。";
    }
    return L"保存路径中已有" + NumberText(old.Count()) + L"个之前分割出的同名文本，第一个是：\n" + old.pieces.front().path.wstring() +
           L"\n" + fate + L"\n要继续分割吗？";
}

// What became of the old pieces the split did not write over (oldCount of them), for its answer.
std::wstring OldPiecesLine(bool endedWell, int64_t oldCount, const PieceRecycling& recycling) {
    if (oldCount == 0) return std::wstring();
    if (!endedWell) return L"\n之前分割出的" + NumberText(oldCount) + L"个旧文本没有放入回收站，仍在保存路径中。";
    const int64_t left = static_cast<int64_t>(recycling.left.size());
    if (left == 0) {
        if (recycling.recycled == 0) return std::wstring();
        return L"\n之前分割出的" + NumberText(recycling.recycled) + L"个旧文本已放入回收站。";
    }
    const std::wstring stayed = L"未能放入回收站，仍在保存路径中，第一个是：\n" + recycling.left.front().wstring();
    if (recycling.recycled == 0) return L"\n之前分割出的" + NumberText(left) + L"个旧文本" + stayed;
    return L"\n之前分割出的旧文本中，" + NumberText(recycling.recycled) + L"个已放入回收站，" + NumberText(left) + L"个" + stayed;
}

// The answer to a split whose source changed while it ran: the pieces written are named, first and last.
std::wstring SourceChangedMessage(const SplitPlan& plan, const SplitOutcome& outcome) {
    const std::wstring text = L"分割未完成：文本在分割时被改动了（大小或修改时间和分割前不同）。\n已写入" +
                          NumberText(outcome.written) + L"个文本（共" + NumberText(plan.count) + L"个）";
    if (outcome.written == 0) return text + L"。\n请重新分割。";
    std::wstring pieces = outcome.firstWritten.wstring();
    if (outcome.written > 2) pieces = pieces + L"\n……";
    if (outcome.written > 1) pieces = pieces + L"\n" + outcome.lastWritten.wstring();
    return text + L"，它们可能和现在的文本不符：\n" + pieces + L"\n请重新分割。";
}

std::wstring OutcomeMessage(const SplitPlan& plan, const SplitOutcome& outcome) {
    if (outcome.sourceChanged) return SourceChangedMessage(plan, outcome);
    if (outcome.unconvertible)
        return L"分割未完成：有" + NumberText(plan.unconvertible.count) + L"个字符无法用“" +
               OutputEncodingMenuName(plan.choice.encoding) + L"”保存，没有写入任何文本。";
    const std::wstring written = L"已写入" + NumberText(outcome.written) + L"个文本（共" + NumberText(plan.count) + L"个）";
    const std::wstring drive = DriveGoneNote(outcome.failedPath.wstring(), outcome.error);
    const std::wstring driveLine = drive.empty() ? drive : L"\n" + drive;
    if (outcome.sourceFailed) {
        return L"分割未完成：" + written + L"。\n读取原文本时出错：\n" + outcome.failedPath.wstring() + L"\n原因：" +
               ReasonText(outcome.error) + driveLine;
    }
    if (outcome.failed != 0) {
        return L"分割未完成：" + written + L"，" + NumberText(outcome.failed) + L"个未能写入，第一个是：\n" +
               outcome.failedPath.wstring() + L"\n原因：" + ReasonText(outcome.error) + driveLine;
    }
    if (outcome.end == SplitOutcome::End::Stopped) return L"分割已停止：" + written + L"，其余的没有写入。";
    return L"分割完毕\n" + ModeLine(plan);
}

bool EndedWell(const SplitOutcome& outcome) {
    return outcome.end == SplitOutcome::End::Finished && outcome.failed == 0 && !outcome.sourceFailed;
}

// The old pieces a split did not write over, and what became of them once it had ended.
struct OldPiecesOutcome {
    std::vector<std::filesystem::path> paths;
    PieceRecycling recycling;
};

void FinishSplit(SplitPage& page, const SplitPlan& plan, const std::wstring& folder, const SplitOutcome& outcome,
                 const OldPiecesOutcome& old) {
    const int64_t oldCount = static_cast<int64_t>(old.paths.size());
    ShowMessageBox(OutcomeMessage(plan, outcome) + OldPiecesLine(EndedWell(outcome), oldCount, old.recycling),
                   BUTTONS_OK);
    if (page.context.Settings().openFolderAfterSplit && EndedWell(outcome)) OpenFolderInShell(folder);
}

// Writes the pieces on a worker thread, then moves the old pieces it did not write over to the Recycle
// Bin; the GUI thread shows the progress in the status strip and tells the outcome. The old pieces go
// only when every new piece was written: after a failure or a stop the folder holds part of the new
// split, and the old pieces stay beside it as they were, so that nothing more is taken from the user
// than the split wrote over; the answer says they are still there, and the next split asks again.
void StartWriting(SplitPage& page, const SplitPlan& plan, const std::wstring& folder, const std::wstring& name,
                  std::vector<std::filesystem::path> oldPieces) {
    auto outcome = std::make_shared<SplitOutcome>();
    auto old = std::make_shared<OldPiecesOutcome>(OldPiecesOutcome{std::move(oldPieces), {}});
    page.job.Run({
        .work =
            [plan, folder, name, outcome, old](WorkContext& context) {
                SplitControl control;
                control.stopRequested = [&context] { return context.StopRequested(); };
                control.progress = [&context](const SplitProgress& p) {
                    context.Report({p.piecesWritten, p.count, p.bytesWritten, p.totalBytes});
                };
                *outcome = WritePieces(plan, folder, Utf16(name), control);
                if (EndedWell(*outcome)) old->recycling = RecycleOldPieces(old->paths);
            },
        .describe = ProgressMessage,
        .first = {.totalSteps = plan.count, .totalBytes = plan.source.size},
        // The outcome is told even when closing stopped the split: the user learns what was written.
        .finished = [&page, plan, folder, outcome, old](bool) { FinishSplit(page, plan, folder, *outcome, *old); },
    });
}

// The folder a path names, without the separators it may end with, for comparing.
std::wstring FolderForm(std::wstring folder) {
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return folder;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    const std::wstring x = FolderForm(a);
    const std::wstring y = FolderForm(b);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

// The folder of the file at path, with its trailing separator; empty for a bare file name.
std::wstring FolderOf(const std::wstring& path) {
    const size_t separator = path.rfind(L'\\');
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// The size and the folder of a split that goes ahead are remembered. A folder other than the file's
// own is kept for the files chosen next; the file's own folder means "beside the file" again.
void RememberSplit(SplitPage& page, const std::wstring& path, const std::wstring& folder) {
    AppSettings& settings = page.context.Settings();
    settings.pieceSizeKb = page.分割长度编辑框.Text();
    settings.outputFolder = SameFolder(folder, FolderOf(path)) ? std::wstring() : folder;
    page.context.RememberSettings();
}

// The choice as the plan takes it: pieces are named by headings only in the chapter modes.
SplitChoice EffectiveChoice(const SplitChoice& chosen) {
    SplitChoice choice = chosen;
    if (!IsChapterMode(chosen.mode)) choice.naming = PieceNaming::Number;
    choice.questionMarks = false;
    return choice;
}

// A character for a message: itself and its code point, “😀”（U+1F600）.
std::wstring CharacterText(char32_t c) {
    std::wstring text;
    if (c >= 0x10000) {
        text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        text += static_cast<wchar_t>(c);
    }
    wchar_t code[16];
    std::swprintf(code, std::size(code), L"U+%04X", static_cast<unsigned>(c));
    return L"“" + text + L"”（" + code + L"）";
}

// The question when the pieces' encoding cannot hold some characters of the text: the first few
// named with their lines.
std::wstring UnconvertibleQuestion(const std::wstring& path, const SplitPlan& plan) {
    std::wstring text = L"这个文本中有" + NumberText(plan.unconvertible.count) + L"个字符无法用“" +
                        OutputEncodingMenuName(plan.choice.encoding) + L"”保存：\n" + path + L"\n";
    for (const UnconvertibleCharacter& c : plan.unconvertible.first) {
        text += L"第" + NumberText(c.line) + L"行：";
        text += c.character == 0xFFFD ? std::wstring(L"无法按原编码读取的字节") : CharacterText(c.character);
        text += L"\n";
    }
    if (plan.unconvertible.count > static_cast<int64_t>(plan.unconvertible.first.size())) text += L"……\n";
    return text + L"要把它们写成“?”继续分割吗？选“否”则不分割。";
}

// A split the user asked for, as the planning job takes it.
struct SplitRequest {
    std::wstring path;
    std::wstring folder;
    std::wstring name;
    int64_t pieceSize = 0;
    SplitChoice choice;
    // What counts as a heading in the file: the user's styles and the lines unticked in 章节目录.
    std::shared_ptr<const HeadingRules> headings;
    FileEncoding found;  // what the file's head said
    // The encoding the user chose for a file that is UTF-8 only up to a point.
    std::optional<TextEncoding> chosenEncoding = std::nullopt;
    // The encoding once the whole file has been read through, so that planning again skips that.
    std::optional<DetectedEncoding> checked = std::nullopt;
};

// What planning found, handed to the GUI thread.
struct PlanningOutcome {
    enum class Status { Planned, Unreadable, NotText, NotUtf8, Stopped } status = Status::Stopped;
    DetectedEncoding encoding;  // Planned: the file's encoding, checked against the whole file
    SplitPlan plan;
    int64_t validBytes = 0;  // NotUtf8
    SystemError error = 0;   // Unreadable
    bool folderExists = false;
    OldPieces existing;
};

// The encoding the split reads the file in: the head's, or the one the user chose.
DetectedEncoding ReadingEncoding(const SplitRequest& request) {
    const DetectedEncoding& head = request.found.detected;
    if (!request.chosenEncoding || *request.chosenEncoding == head.encoding) return head;
    return {.encoding = *request.chosenEncoding};
}

// The planning job, on the worker thread: the whole file read through against its encoding, the cuts
// found, the folder looked at. Progress steps 0 while checking, 1 while planning.
PlanningOutcome Plan(SplitRequest request, WorkContext& context) {
    using Status = PlanningOutcome::Status;
    PlanningOutcome outcome;
    if (request.found.status == FileEncoding::Status::Undecided) {
        // ASCII as far as the window looked: the first byte that is not decides, wherever it lies.
        request.found = DetectFileEncoding(request.path, kEncodingSampleSize, [&](int64_t done, int64_t total) {
            context.Report({.steps = 0, .bytes = done, .totalBytes = total});
            return !context.StopRequested();
        });
        switch (request.found.status) {
        case FileEncoding::Status::Text:
            break;
        case FileEncoding::Status::Undecided:
            return outcome;
        case FileEncoding::Status::Unreadable:
            outcome.status = Status::Unreadable;
            outcome.error = request.found.error;
            return outcome;
        case FileEncoding::Status::NotText:
            outcome.status = Status::NotText;
            return outcome;
        }
    }
    DetectedEncoding encoding = request.checked.value_or(ReadingEncoding(request));
    if (!request.checked) {
        const EncodingCheck check =
            CheckFileEncoding(request.path, encoding, request.chosenEncoding.has_value(), [&](int64_t done, int64_t total) {
                context.Report({.steps = 0, .bytes = done, .totalBytes = total});
                return !context.StopRequested();
            });
        switch (check.status) {
        case EncodingCheck::Status::Valid:
            break;
        case EncodingCheck::Status::Stopped:
            return outcome;
        case EncodingCheck::Status::Unreadable:
            outcome.status = Status::Unreadable;
            outcome.error = check.error;
            return outcome;
        case EncodingCheck::Status::NotText:
            outcome.status = Status::NotText;
            return outcome;
        case EncodingCheck::Status::NotUtf8:
            outcome.status = Status::NotUtf8;
            outcome.validBytes = check.offset;
            return outcome;
        }
        encoding.fourByteCharacters = encoding.encoding == TextEncoding::Gbk && check.fourByteCharacters;
    }
    outcome.encoding = encoding;

    SplitControl control;
    control.stopRequested = [&context] { return context.StopRequested(); };
    control.progress = [&context](const SplitProgress& p) {
        context.Report({.steps = 1, .bytes = p.bytesWritten, .totalBytes = p.totalBytes});
    };
    const SplitSource source{.path = request.path, .encoding = encoding, .size = request.found.size};
    if (!PlanSplit(source, request.pieceSize, &outcome.plan, &outcome.error, request.choice, control,
                   request.headings)) {
        outcome.status = context.StopRequested() ? Status::Stopped : Status::Unreadable;
        return outcome;
    }
    outcome.folderExists = IsFolder(request.folder);
    if (outcome.folderExists && outcome.plan.count != 0)
        outcome.existing = FindOldPieces(outcome.plan, request.folder, Utf16(request.name));
    outcome.status = Status::Planned;
    return outcome;
}

std::wstring PlanningMessage(const WorkProgress& progress) {
    const std::wstring what = progress.steps == 0 ? L"正在检查文本：" : L"正在查找分割处：";
    return what + MegabytesOf(progress.bytes) + L"/" + MegabytesOf(progress.totalBytes) + L" MB，按Esc停止";
}

void StartPlanning(SplitPage& page, const SplitRequest& request);

// The planned split on the GUI thread: the user's questions, then the writing.
void Planned(SplitPage& page, SplitRequest request, const PlanningOutcome& outcome) {
    using Status = PlanningOutcome::Status;
    const std::wstring& path = request.path;
    switch (outcome.status) {
    case Status::Stopped:
        return;
    case Status::Unreadable:
        ShowMessageBox(L"请选择一个文本来分割\n" + path + L"\n原因：" + ReasonText(outcome.error), BUTTONS_OK);
        return;
    case Status::NotText:
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
        return;
    case Status::NotUtf8: {
        const int32_t answer =
            ShowMessageBox(MixedEncodingQuestion(path, outcome.validBytes, L"分割"), BUTTONS_YES_NO_CANCEL);
        if (answer != ANSWER_YES && answer != ANSWER_NO) return;
        request.chosenEncoding = answer == ANSWER_YES ? TextEncoding::Utf8 : TextEncoding::Gbk;
        StartPlanning(page, request);
        return;
    }
    case Status::Planned:
        break;
    }
    SplitPlan plan = outcome.plan;
    const SplitChoice choice = request.choice;
    if (IsChapterMode(choice.mode) && plan.chapters == 0 && plan.count != 0) {
        // No heading to cut at: the size mode is offered for this split; the menu's choice stays.
        if (ShowMessageBox(L"这个文本中没有找到章节标题，不能用“" + SplitModeName(choice.mode) + L"”的方式分割：\n" +
                               path + L"\n要改为“" + SplitModeName(SplitMode::BySize) + L"”分割吗？",
                           BUTTONS_YES_NO) != ANSWER_YES)
            return;
        request.choice.mode = SplitMode::BySize;
        request.choice.naming = PieceNaming::Number;
        request.checked = outcome.encoding;
        StartPlanning(page, request);
        return;
    }
    if (plan.count == 0) {
        ShowMessageBox(L"这个文本是空的，没有可以分割的内容：\n" + path, BUTTONS_OK);
        return;
    }
    if (plan.unconvertible.count > 0) {
        if (ShowMessageBox(UnconvertibleQuestion(path, plan), BUTTONS_YES_NO) != ANSWER_YES) return;
        plan.choice.questionMarks = true;
    }
    const std::wstring& folder = request.folder;
    const std::wstring& name = request.name;
    const bool folderExists = outcome.folderExists;
    if (!folderExists && PathExists(folder)) {
        ShowMessageBox(L"保存路径不是文件夹：\n" + folder, BUTTONS_OK);
        return;
    }
    const OldPieces& existing = outcome.existing;
    if (!existing.overwrittenSource.empty()) {
        ShowMessageBox(L"分割出的文本会覆盖原文本本身：\n" + existing.overwrittenSource.wstring() + L"\n请换一个保存路径或重命名。",
                       BUTTONS_OK);
        return;
    }
    if (!folderExists &&
        ShowMessageBox(L"保存路径不存在：\n" + folder + L"\n要创建这个文件夹吗？", BUTTONS_YES_NO) != ANSWER_YES)
        return;
    if (existing.Count() != 0 && ShowMessageBox(OldPiecesQuestion(existing), BUTTONS_YES_NO) != ANSWER_YES) return;
    if (ShowMessageBox(ConfirmationMessage(plan), BUTTONS_OK_CANCEL) == ANSWER_CANCEL) return;
    SystemError error = 0;
    if (!folderExists && !CreateFolders(folder, &error)) {
        ShowMessageBox(L"无法创建文件夹：\n" + folder + L"\n原因：" + ReasonText(error), BUTTONS_OK);
        return;
    }
    RememberSplit(page, path, folder);
    StartWriting(page, plan, folder, name, existing.NotOverwritten());
}

// Plans the split in the page job: the window keeps painting, the status strip shows how far the
// file has been read, and Esc or closing stops it with nothing written and nothing asked.
void StartPlanning(SplitPage& page, const SplitRequest& request) {
    auto outcome = std::make_shared<PlanningOutcome>();
    page.job.Run({
        .work = [request, outcome](WorkContext& context) { *outcome = Plan(request, context); },
        .describe = PlanningMessage,
        .first = {.totalBytes = request.found.size},
        .finished =
            [&page, request, outcome](bool closing) {
                if (!closing) Planned(page, request, *outcome);
            },
        // The questions that follow give the focus back to the button pressed when they close, as if
        // planning had taken no time.
        .focusBack = true,
    });
}

}  // namespace

void SplitPage::ChooseFileToSplit(const std::wstring& path) {
    // What an interrupted replace of the file left beside it is told about when it is chosen (also at
    // start, from the command line), as on 文本替换; a backup chosen in its missing file's place can
    // take that name back and is chosen under it.
    if (!IsFolder(path)) {
        if (const std::optional<std::wstring> restored = OfferLeftovers(FindReplaceLeftovers(path), L"\n")) {
            ChooseFileToSplit(*restored);
            return;
        }
    }
    打开路径编辑框.SetText(path);
    // A folder the user chose for the pieces before stays; else they go beside the file.
    const AppSettings& settings = context.Settings();
    保存路径编辑框.SetText(settings.outputFolder.empty() ? FolderOf(path) : settings.outputFolder);
    // A file chosen names the pieces, whatever name was typed before.
    filledName = BaseNameOf(path);
    命名编辑框.SetText(filledName);

    // Only the file's head is read: a large novel is chosen at once.
    if (IsFolder(path)) {
        ShowMessageBox(FolderMessage(path), BUTTONS_OK);
        return;
    }
    const FileEncoding found = DetectFileEncodingFromHead(path);
    if (found.status == FileEncoding::Status::Unreadable) {
        ShowMessageBox(L"无法读取这个文本：\n" + path + L"\n原因：" + ReasonText(found.error), BUTTONS_OK);
    } else if (found.status == FileEncoding::Status::NotText) {
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
    }
}

void SplitPage::OnOpenPathEdited() {
    // The base name follows the path as it is typed, until the user types a name of their own.
    if (命名编辑框.Text() != filledName) return;
    filledName = BaseNameOf(打开路径编辑框.Text());
    命名编辑框.SetText(filledName);
}

void SplitPage::OnOpenPathClick() {
    // A cancelled dialog changes nothing.
    if (!ShowOpenDialog(通用对话框1)) return;
    ChooseFileToSplit(通用对话框1.FileName());
}

void SplitPage::OnSavePathClick() { 保存路径编辑框.SetText(BrowseForFolder(L"保存路径")); }

void SplitPage::OnSplitClick() {
    if (job.Running()) return;
    // The file the box names now, typed or chosen, looked at afresh.
    const std::wstring path = 打开路径编辑框.Text();
    if (path.empty()) {
        ShowMessageBox(L"请选择一个文本来分割", BUTTONS_OK);
        return;
    }
    if (IsFolder(path)) {
        ShowMessageBox(FolderMessage(path), BUTTONS_OK);
        return;
    }
    // The head only, at once; a long stretch of ASCII is read through in the planning job.
    const FileEncoding found = DetectFileEncodingFromHead(path);
    if (found.status == FileEncoding::Status::Unreadable) {
        ShowMessageBox(L"请选择一个文本来分割\n" + path + L"\n原因：" + ReasonText(found.error), BUTTONS_OK);
        return;
    }
    const std::wstring folder = 保存路径编辑框.Text();
    if (folder.empty()) {
        ShowMessageBox(L"请选择保存路径", BUTTONS_OK);
        return;
    }
    std::wstring sizeProblem;
    const std::optional<int64_t> pieceSize =
        ReadPieceSize(分割长度编辑框.Text(), &sizeProblem, context.Settings().split.unit);
    if (!pieceSize) {
        ShowMessageBox(sizeProblem, BUTTONS_OK);
        return;
    }
    if (found.status == FileEncoding::Status::NotText) {
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
        return;
    }
    const std::wstring name = 命名编辑框.Text();
    if (const std::optional<std::wstring> bad = BaseNameProblem(name)) {
        ShowMessageBox(*bad, BUTTONS_OK);
        return;
    }

    // Pieces a split cut off left unfinished in the folder are told about before a new split.
    OfferLeftovers(FindSplitLeftovers(folder, Utf16(name)), L"\n");
    StartPlanning(*this, {.path = path,
                         .folder = folder,
                         .name = name,
                         .pieceSize = *pieceSize,
                         .choice = EffectiveChoice(context.Settings().split),
                         .headings = context.HeadingRulesFor(std::filesystem::path(path)),
                         .found = found});
}

bool SplitPage::SplitRunning() const { return job.Running(); }

void SplitPage::StopSplit(std::function<void()> then) { job.Stop(std::move(then)); }
