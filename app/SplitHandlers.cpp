#include "app/SplitHandlers.h"

#include "app/AppState.h"
#include "app/SplitChoiceNames.h"
#include "app/SplitInputs.h"
#include "app/SplitPage.h"
#include "app/TextMessages.h"
#include "runtime/FileEncoding.h"
#include "runtime/Gbk.h"
#include "runtime/OldPiecesWin32.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"
#include "runtime/TextOps.h"
#include "toolkit/Dialogs.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

ByteText NotTextMessage(const ByteText& path) {
    return "这个文件不是文本（含有零字节，又不是UTF-16编码的文本），不能分割：\n" + path;
}

ByteText FolderMessage(const ByteText& path) {
    return "请选择一个文本来分割\n" + path + "\n这是一个文件夹，不是文本。";
}

// The mode, and in the chapter modes the headings found.
ByteText ModeLine(const SplitPlan& plan) {
    ByteText line = "分割方式：" + SplitModeName(plan.choice.mode);
    if (IsChapterMode(plan.choice.mode)) line = line + "，找到" + ToText(plan.chapters) + "个章节标题";
    return line;
}

ByteText ConfirmationMessage(const SplitPlan& plan) {
    const DetectedEncoding& encoding = plan.source.encoding;
    ByteText text = "此次分割成" + ToText(plan.count) + "个文本\n" + ModeLine(plan) + "\n编码：" + EncodingName(encoding);
    if (encoding.bomLength != 0) text = text + "，每个文本都以BOM开头";
    return text + "\n每个文本都在完整的字符之间断开，不会切断任何字符。";
}

ByteText ProgressMessage(const WorkProgress& progress) {
    return "正在分割：" + ToText(progress.steps) + "/" + ToText(progress.totalSteps) + "个文本，" +
           MegabytesText(progress.bytes) + "/" + MegabytesText(progress.totalBytes) + " MB，按Esc停止";
}

// The question before a split into a folder that holds pieces of an earlier split under the same name.
ByteText OldPiecesQuestion(const OldPieces& old) {
    const int64_t overwritten = old.OverwrittenCount();
    const int64_t moved = old.Count() - overwritten;
    ByteText fate;
    if (moved == 0) {
        fate = "新分割出的文本会覆盖它们。";
    } else if (overwritten == 0) {
        fate = "新的文本全部写入后，它们会放入回收站。";
    } else {
        fate = "新分割出的文本会覆盖其中" + ToText(overwritten) + "个；其余" + ToText(moved) +
               "个在新的文本全部写入后放入回收站。";
    }
    return "保存路径中已有" + ToText(old.Count()) + "个之前分割出的同名文本，第一个是：\n" + old.pieces.front().path +
           "\n" + fate + "\n要继续分割吗？";
}

// What became of the old pieces the split did not write over (oldCount of them), for its answer.
ByteText OldPiecesLine(bool endedWell, int64_t oldCount, const PieceRecycling& recycling) {
    if (oldCount == 0) return ByteText();
    if (!endedWell) return "\n之前分割出的" + ToText(oldCount) + "个旧文本没有放入回收站，仍在保存路径中。";
    const int64_t left = static_cast<int64_t>(recycling.left.size());
    if (left == 0) {
        if (recycling.recycled == 0) return ByteText();
        return "\n之前分割出的" + ToText(recycling.recycled) + "个旧文本已放入回收站。";
    }
    const ByteText stayed = "未能放入回收站，仍在保存路径中，第一个是：\n" + recycling.left.front();
    if (recycling.recycled == 0) return "\n之前分割出的" + ToText(left) + "个旧文本" + stayed;
    return "\n之前分割出的旧文本中，" + ToText(recycling.recycled) + "个已放入回收站，" + ToText(left) + "个" + stayed;
}

// The answer to a split whose source changed while it ran: the pieces written are named, first and last.
ByteText SourceChangedMessage(const SplitPlan& plan, const SplitOutcome& outcome) {
    const ByteText text = "分割未完成：文本在分割时被改动了（大小或修改时间和分割前不同）。\n已写入" +
                          ToText(outcome.written) + "个文本（共" + ToText(plan.count) + "个）";
    if (outcome.written == 0) return text + "。\n请重新分割。";
    ByteText pieces = outcome.firstWritten;
    if (outcome.written > 2) pieces = pieces + "\n……";
    if (outcome.written > 1) pieces = pieces + "\n" + outcome.lastWritten;
    return text + "，它们可能和现在的文本不符：\n" + pieces + "\n请重新分割。";
}

ByteText OutcomeMessage(const SplitPlan& plan, const SplitOutcome& outcome) {
    if (outcome.sourceChanged) return SourceChangedMessage(plan, outcome);
    const ByteText written = "已写入" + ToText(outcome.written) + "个文本（共" + ToText(plan.count) + "个）";
    if (outcome.sourceFailed) {
        return "分割未完成：" + written + "。\n读取原文本时出错：\n" + outcome.failedPath + "\n原因：" +
               SystemMessage(outcome.error);
    }
    if (outcome.failed != 0) {
        return "分割未完成：" + written + "，" + ToText(outcome.failed) + "个未能写入，第一个是：\n" +
               outcome.failedPath + "\n原因：" + SystemMessage(outcome.error);
    }
    if (outcome.end == SplitOutcome::End::Stopped) return "分割已停止：" + written + "，其余的没有写入。";
    return "分割完毕\n" + ModeLine(plan);
}

bool EndedWell(const SplitOutcome& outcome) {
    return outcome.end == SplitOutcome::End::Finished && outcome.failed == 0 && !outcome.sourceFailed;
}

// The old pieces a split did not write over, and what became of them once it had ended.
struct OldPiecesOutcome {
    std::vector<ByteText> paths;
    PieceRecycling recycling;
};

void FinishSplit(const SplitPlan& plan, const ByteText& folder, const SplitOutcome& outcome,
                 const OldPiecesOutcome& old) {
    const int64_t oldCount = static_cast<int64_t>(old.paths.size());
    ShowMessageBox(OutcomeMessage(plan, outcome) + OldPiecesLine(EndedWell(outcome), oldCount, old.recycling),
                   BUTTONS_OK);
    if (settings.openFolderAfterSplit && EndedWell(outcome)) OpenFolderInShell(folder);
}

// Writes the pieces on a worker thread, then moves the old pieces it did not write over to the Recycle
// Bin; the GUI thread shows the progress in the status strip and tells the outcome. The old pieces go
// only when every new piece was written: after a failure or a stop the folder holds part of the new
// split, and the old pieces stay beside it as they were, so that nothing more is taken from the user
// than the split wrote over; the answer says they are still there, and the next split asks again.
void StartWriting(SplitPage& page, const SplitPlan& plan, const ByteText& folder, const ByteText& name,
                  std::vector<ByteText> oldPieces) {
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
                *outcome = WritePieces(plan, folder, name, control);
                if (EndedWell(*outcome)) old->recycling = RecycleOldPieces(old->paths);
            },
        .describe = ProgressMessage,
        .first = {.totalSteps = plan.count, .totalBytes = plan.source.size},
        // The outcome is told even when closing stopped the split: the user learns what was written.
        .finished = [plan, folder, outcome, old](bool) { FinishSplit(plan, folder, *outcome, *old); },
    });
}

// The folder a path names, without the separators it may end with, for comparing.
std::wstring FolderForm(const ByteText& folder) {
    std::wstring wide = GbkToWide(folder);
    while (wide.size() > 1 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    return wide;
}

bool SameFolder(const ByteText& a, const ByteText& b) {
    const std::wstring x = FolderForm(a);
    const std::wstring y = FolderForm(b);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

// The folder of the file at path, with its trailing separator.
ByteText FolderOf(const ByteText& path) { return TextLeft(path, FindTextReverse(path, "\\")); }

// The size and the folder of a split that goes ahead are remembered. A folder other than the file's
// own is kept for the files chosen next; the file's own folder means "beside the file" again.
void RememberSplit(const SplitPage& page, const ByteText& path, const ByteText& folder) {
    settings.pieceSizeKb = page.分割长度编辑框.Text();
    settings.outputFolder = SameFolder(folder, FolderOf(path)) ? ByteText() : folder;
    RememberSettings();
}

// The choice as the plan takes it: pieces are named by headings only in the chapter modes.
SplitChoice EffectiveChoice(const SplitChoice& chosen) {
    return {chosen.mode, IsChapterMode(chosen.mode) ? chosen.naming : PieceNaming::Number};
}

// A split the user asked for, as the planning job takes it.
struct SplitRequest {
    ByteText path;
    ByteText folder;
    ByteText name;
    int64_t pieceSize = 0;
    SplitChoice choice;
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
PlanningOutcome Plan(const SplitRequest& request, WorkContext& context) {
    using Status = PlanningOutcome::Status;
    PlanningOutcome outcome;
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
    if (!PlanSplit(source, request.pieceSize, &outcome.plan, &outcome.error, request.choice, control)) {
        outcome.status = context.StopRequested() ? Status::Stopped : Status::Unreadable;
        return outcome;
    }
    outcome.folderExists = IsFolder(request.folder);
    if (outcome.folderExists && outcome.plan.count != 0)
        outcome.existing = FindOldPieces(outcome.plan, request.folder, request.name);
    outcome.status = Status::Planned;
    return outcome;
}

ByteText PlanningMessage(const WorkProgress& progress) {
    const ByteText what = progress.steps == 0 ? "正在检查文本：" : "正在查找分割处：";
    return what + MegabytesText(progress.bytes) + "/" + MegabytesText(progress.totalBytes) + " MB，按Esc停止";
}

void StartPlanning(SplitPage& page, const SplitRequest& request);

// The planned split on the GUI thread: the user's questions, then the writing.
void Planned(SplitPage& page, SplitRequest request, const PlanningOutcome& outcome) {
    using Status = PlanningOutcome::Status;
    const ByteText& path = request.path;
    switch (outcome.status) {
    case Status::Stopped:
        return;
    case Status::Unreadable:
        ShowMessageBox("请选择一个文本来分割\n" + path + "\n原因：" + SystemMessage(outcome.error), BUTTONS_OK);
        return;
    case Status::NotText:
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
        return;
    case Status::NotUtf8: {
        const int32_t answer =
            ShowMessageBox(MixedEncodingQuestion(path, outcome.validBytes, "分割"), BUTTONS_YES_NO_CANCEL);
        if (answer != ANSWER_YES && answer != ANSWER_NO) return;
        request.chosenEncoding = answer == ANSWER_YES ? TextEncoding::Utf8 : TextEncoding::Gbk;
        StartPlanning(page, request);
        return;
    }
    case Status::Planned:
        break;
    }
    const SplitPlan& plan = outcome.plan;
    const SplitChoice choice = request.choice;
    if (IsChapterMode(choice.mode) && plan.chapters == 0 && plan.count != 0) {
        // No heading to cut at: the size mode is offered for this split; the menu's choice stays.
        if (ShowMessageBox("这个文本中没有找到章节标题，不能用“" + SplitModeName(choice.mode) + "”的方式分割：\n" +
                               path + "\n要改为“" + SplitModeName(SplitMode::BySize) + "”分割吗？",
                           BUTTONS_YES_NO) != ANSWER_YES)
            return;
        request.choice = {};
        request.checked = outcome.encoding;
        StartPlanning(page, request);
        return;
    }
    if (plan.count == 0) {
        ShowMessageBox("这个文本是空的，没有可以分割的内容：\n" + path, BUTTONS_OK);
        return;
    }
    const ByteText& folder = request.folder;
    const ByteText& name = request.name;
    const bool folderExists = outcome.folderExists;
    if (!folderExists && PathExists(folder)) {
        ShowMessageBox("保存路径不是文件夹：\n" + folder, BUTTONS_OK);
        return;
    }
    const OldPieces& existing = outcome.existing;
    if (!existing.overwrittenSource.empty()) {
        ShowMessageBox("分割出的文本会覆盖原文本本身：\n" + existing.overwrittenSource + "\n请换一个保存路径或重命名。",
                       BUTTONS_OK);
        return;
    }
    if (!folderExists &&
        ShowMessageBox("保存路径不存在：\n" + folder + "\n要创建这个文件夹吗？", BUTTONS_YES_NO) != ANSWER_YES)
        return;
    if (existing.Count() != 0 && ShowMessageBox(OldPiecesQuestion(existing), BUTTONS_YES_NO) != ANSWER_YES) return;
    if (ShowMessageBox(ConfirmationMessage(plan), BUTTONS_OK_CANCEL) == ANSWER_CANCEL) return;
    SystemError error = 0;
    if (!folderExists && !CreateFolders(folder, &error)) {
        ShowMessageBox("无法创建文件夹：\n" + folder + "\n原因：" + SystemMessage(error), BUTTONS_OK);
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

void ChooseFileToSplit(SplitPage& page, const ByteText& path) {
    page.打开路径编辑框.SetText(path);
    const int64_t lastSeparator = FindTextReverse(path, "\\");
    // A folder the user chose for the pieces before stays; else they go beside the file.
    page.保存路径编辑框.SetText(settings.outputFolder.empty() ? TextLeft(path, lastSeparator) : settings.outputFolder);
    // A file chosen names the pieces, whatever name was typed before.
    page.filledName = BaseNameOf(path);
    page.命名编辑框.SetText(page.filledName);

    // Only the file's head is read: a large novel is chosen at once.
    if (IsFolder(path)) {
        ShowMessageBox(FolderMessage(path), BUTTONS_OK);
        return;
    }
    const FileEncoding found = DetectFileEncoding(path);
    if (found.status == FileEncoding::Status::Unreadable) {
        ShowMessageBox("无法读取这个文本：\n" + path + "\n原因：" + SystemMessage(found.error), BUTTONS_OK);
    } else if (found.status == FileEncoding::Status::NotText) {
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
    }
}

void OnOpenPathEdited(SplitPage& page) {
    // The base name follows the path as it is typed, until the user types a name of their own.
    if (page.命名编辑框.Text() != page.filledName) return;
    page.filledName = BaseNameOf(page.打开路径编辑框.Text());
    page.命名编辑框.SetText(page.filledName);
}

void OnOpenPathClick(SplitPage& page) {
    // A cancelled dialog changes nothing.
    if (!ShowOpenDialog(page.通用对话框1)) return;
    ChooseFileToSplit(page, page.通用对话框1.FileName());
}

void OnSavePathClick(SplitPage& page) { page.保存路径编辑框.SetText(BrowseForFolder("保存路径")); }

void OnSplitClick(SplitPage& page) {
    if (page.job.Running()) return;
    // The file the box names now, typed or chosen, looked at afresh.
    const ByteText path = page.打开路径编辑框.Text();
    if (path.empty()) {
        ShowMessageBox("请选择一个文本来分割", BUTTONS_OK);
        return;
    }
    if (IsFolder(path)) {
        ShowMessageBox(FolderMessage(path), BUTTONS_OK);
        return;
    }
    const FileEncoding found = DetectFileEncoding(path);
    if (found.status == FileEncoding::Status::Unreadable) {
        ShowMessageBox("请选择一个文本来分割\n" + path + "\n原因：" + SystemMessage(found.error), BUTTONS_OK);
        return;
    }
    const ByteText folder = page.保存路径编辑框.Text();
    if (folder.empty()) {
        ShowMessageBox("请选择保存路径", BUTTONS_OK);
        return;
    }
    ByteText sizeProblem;
    const std::optional<int64_t> pieceSize = ReadPieceSize(page.分割长度编辑框.Text(), &sizeProblem);
    if (!pieceSize) {
        ShowMessageBox(sizeProblem, BUTTONS_OK);
        return;
    }
    if (found.status == FileEncoding::Status::NotText) {
        ShowMessageBox(NotTextMessage(path), BUTTONS_OK);
        return;
    }
    const ByteText name = page.命名编辑框.Text();
    if (const std::optional<ByteText> bad = BaseNameProblem(name)) {
        ShowMessageBox(*bad, BUTTONS_OK);
        return;
    }

    StartPlanning(page, {.path = path,
                         .folder = folder,
                         .name = name,
                         .pieceSize = *pieceSize,
                         .choice = EffectiveChoice(settings.split),
                         .found = found});
}

bool SplitRunning(const SplitPage& page) { return page.job.Running(); }

void StopSplit(SplitPage& page, std::function<void()> then) { page.job.Stop(std::move(then)); }
