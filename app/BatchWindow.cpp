/*
 * Runs one operation, a split, a replace or a clean, over a list of text files on a worker job and
 * shows each file's progress in a virtual list. rows_ holds every listed file in the order it was
 * added; shown_ holds the rows_ indices that pass the name filter, and the list control's row
 * numbers index shown_. The worker does not write rows_: it queues start and end news under
 * newsLock_, and the 200 ms timer moves that news into rows_ and, while no job runs, reads a few
 * files' encodings. The operation takes its settings from the pages and saved settings at the
 * moment Run starts.
 */
#include "app/BatchWindow.h"

#include "app/CleanWindow.h"
#include "app/SplitChoiceNames.h"
#include "app/SplitInputs.h"
#include "app/TextMessages.h"
#include "runtime/FileEncoding.h"
#include "runtime/OldPiecesWin32.h"
#include "runtime/ScopedWin32.h"
#include "runtime/WideText.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

#include <algorithm>
#include <cwchar>
#include <set>

namespace {

// place points at AppSettings::batchWindowPlace, the member where this window's place is kept.
constexpr ToolWindowShape kShape{.title = L"批量处理",
                                 .defaultPlace = {100, 80, 760, 540},
                                 .minWidth = 600,
                                 .minHeight = 420,
                                 .place = &AppSettings::batchWindowPlace};
// How long one tick of the list timer may spend reading the heads of files for their encodings.
constexpr ULONGLONG kEncodingBudgetMs = 60;
// Failed files named in the summary; the list shows every one.
constexpr size_t kFailuresNamed = 8;

// Column numbers in the order SetColumns lists the columns; Cell switches on them.
enum Column { kFile, kSize, kEncoding, kStatus, kFolder };
enum MenuCommand : UINT { kMenuSplit = 1, kMenuReplace = 2, kMenuClean = 3 };

// One decimal place: 1536 bytes gives "1.5".
std::wstring Kilobytes(int64_t bytes) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", static_cast<double>(bytes) / 1024.0);
    return text;
}

std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }

std::wstring ReasonOf(const BatchFileResult& r) {
    // where is quoted only when it is set; the reasons that use it get an empty string otherwise.
    const std::wstring where = r.where.empty() ? std::wstring() : Quoted(r.where.wstring());
    switch (r.reason) {
    case BatchReason::None:
        return {};
    case BatchReason::Empty:
        return L"空文本，没有可以分割的内容";
    case BatchReason::ExistingOutput:
        return L"已有之前分割出的文本，按选择跳过";
    case BatchReason::NothingFound:
        return L"没有找到要替换的文字，文本未改动";
    case BatchReason::NotText:
        return L"不是文本（含有零字节，又不是UTF-16编码）";
    case BatchReason::Unreadable:
        return L"无法读取：" + ReasonText(r.error);
    case BatchReason::HeldOpen:
        return L"文本只读或正被其他程序使用：" + ReasonText(r.error);
    case BatchReason::MixedEncoding:
        return L"只有前一部分是UTF-8，请单独打开它选择编码";
    case BatchReason::NoHeadings:
        return L"没有找到章节标题";
    case BatchReason::Unencodable:
        return L"文本的编码容不下要写入的字符";
    case BatchReason::SourceChanged:
        return L"处理时文本被其他程序改动了";
    case BatchReason::OutputNotFolder:
        return L"保存文件夹的位置已有同名文件：" + where;
    case BatchReason::OutputIsSource:
        return L"保存文件夹是列表中文本所在的文件夹";
    case BatchReason::SameOutput:
        return L"同名的文本已经写入了同一个保存文件夹";
    case BatchReason::WriteFailed:
        return L"无法写入" + where + L"：" + ReasonText(r.error);
    case BatchReason::AlreadyClean:
        return L"整理后与原文相同，文本未改动";
    case BatchReason::Unrepresentable:
        return L"输出编码容不下文本中的字符（" + Wide(r.message) + L"）";
    case BatchReason::RuleFailed:
        return L"整理规则无法使用：" + Wide(r.message);
    case BatchReason::NoConverter:
        return L"简繁转换无法进行：" + Wide(r.message);
    }
    return {};
}

}  // namespace

// Skipped and Failed add the reason. Done is plain here, and Cell adds the counts for it.
std::wstring BatchStatusText(const BatchFileResult& result, BatchStatus status) {
    switch (status) {
    case BatchStatus::Waiting:
        return L"等待";
    case BatchStatus::Working:
        return L"正在处理……";
    case BatchStatus::Done:
        return L"完成";
    case BatchStatus::Skipped:
        return L"跳过：" + ReasonOf(result);
    case BatchStatus::Failed:
        return L"失败：" + ReasonOf(result);
    }
    return {};
}

BatchWindow::BatchWindow(PageContext& pageContext)
    : ToolWindow(pageContext, kShape,
                 {&添加文件按钮, &添加文件夹按钮, &移除按钮, &清空按钮, &操作按钮, &保存路径按钮, &开始按钮, &重试按钮},
                 文件列表) {
    添加文件按钮.onClick = [this] { OnAddFilesClick(); };
    添加文件夹按钮.onClick = [this] { OnAddFolderClick(); };
    移除按钮.onClick = [this] { OnRemoveClick(); };
    清空按钮.onClick = [this] { OnClearClick(); };
    操作按钮.onClick = [this] { OnOperationClick(); };
    保存路径按钮.onClick = [this] { OnOutputFolderClick(); };
    开始按钮.onClick = [this] { OnStartClick(); };
    // The stop button only asks the job to stop; the job's finished callback updates the rows and
    // the status.
    停止按钮.onClick = [this] { job.Stop(); };
    重试按钮.onClick = [this] { OnRetryClick(); };
    筛选编辑框.onChange = [this] { Refilter(); };
    列表时钟.onTick = [this] { OnTick(); };
    文件列表.textOf = [this](size_t row, int column) { return Cell(row, column); };
    // Checks are read through shown_, so a filtered list ticks the right row of rows_; rows out of
    // range read as unchecked.
    文件列表.checkedOf = [this](size_t row) { return row < shown_.size() && rows_[shown_[row]].ticked; };
    文件列表.onToggle = [this](const std::vector<size_t>& rows) { Toggle(rows); };
}

WindowDefinition BatchWindow::Definition() {
    WindowDefinition definition = ToolDefinition([this] {
        文件列表.SetColumns({{L"文件", 190}, {L"大小(KB)", 64, Align::Right}, {L"编码", 74}, {L"状态", 190}, {L"所在文件夹", 300}});
        保存路径编辑框.SetText(context.Settings().batchOutputFolder);
        Describe();
        Layout();
    });
    definition.onFilesDropped = [this](const std::vector<std::wstring>& paths) {
        // Dropped paths go through the same AddPaths as the buttons, including its refusal while a
        // job runs.
        AddPaths(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
    };
    // clang-format off
    definition.controls = {
        {.control = &添加文件按钮, .name = L"添加文件按钮", .place = {kMargin, 33, 80, 24}, .text = L"添加文件…"},
        {.control = &添加文件夹按钮, .name = L"添加文件夹按钮", .place = {96, 33, 90, 24}, .text = L"添加文件夹…"},
        {.control = &移除按钮, .name = L"移除按钮", .place = {192, 33, 70, 24}, .text = L"移除所选"},
        {.control = &清空按钮, .name = L"清空按钮", .place = {268, 33, 70, 24}, .text = L"清空列表"},
        {.control = &筛选标签, .name = L"筛选标签", .place = {500, 37, 40, 16}, .text = L"筛选："},
        {.control = &筛选编辑框, .name = L"筛选编辑框", .place = {540, 35, 200, 20}},
        {.control = &文件列表, .name = L"文件列表", .place = {kMargin, 63, 730, 330}},
        {.control = &操作标签, .name = L"操作标签", .place = {kMargin, 403, 40, 16}, .text = L"操作："},
        {.control = &操作按钮, .name = L"操作按钮", .place = {52, 399, 80, 24}, .text = L"分割 ▼"},
        {.control = &操作说明标签, .name = L"操作说明标签", .place = {140, 403, 600, 16}},
        {.control = &保存标签, .name = L"保存标签", .place = {kMargin, 433, 84, 16}, .text = L"分割保存到："},
        {.control = &保存路径编辑框, .name = L"保存路径编辑框", .place = {96, 431, 560, 20}},
        {.control = &保存路径按钮, .name = L"保存路径按钮", .place = {660, 429, 80, 24}, .text = L"浏览…"},
        {.control = &开始按钮, .name = L"开始按钮", .place = {kMargin, 466, 80, 26}, .text = L"开始"},
        {.control = &停止按钮, .name = L"停止按钮", .place = {96, 466, 80, 26}, .text = L"停止"},
        {.control = &重试按钮, .name = L"重试按钮", .place = {182, 466, 120, 26}, .text = L"重试失败的文件"},
        {.control = &通用对话框1, .name = L"通用对话框1", .filter = L"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"},
        {.control = &列表时钟, .name = L"列表时钟", .interval = 200},
    };
    // clang-format on
    return definition;
}

// Lays out from the bottom up: the button row sits kStatusHeight + 35 above the bottom, the output
// row 34 px above that, and the operation row 30 px higher still. The list takes what is left
// between the toolbar and the operation row, with a floor of 60 px. inner is at least 200, so a
// very narrow window overflows rather than folding controls.
void BatchWindow::Layout() {
    const std::optional<SIZE> client = ClientSize();
    // With no client size nothing is moved.
    if (!client) return;
    const int width = client->cx;
    const int height = client->cy;
    const int inner = std::max(width - 2 * kMargin, 200);
    const int right = kMargin + inner;
    const int top = kCaptionHeight + 7;
    const int buttons = height - kStatusHeight - 9 - 26;
    const int output = buttons - 34;
    const int operation = output - 30;
    添加文件按钮.MoveTo({kMargin, top, 80, 24});
    添加文件夹按钮.MoveTo({kMargin + 86, top, 90, 24});
    移除按钮.MoveTo({kMargin + 182, top, 70, 24});
    清空按钮.MoveTo({kMargin + 258, top, 70, 24});
    筛选标签.MoveTo({right - 240, top + 4, 40, 16});
    筛选编辑框.MoveTo({right - 200, top + 2, 200, 20});
    文件列表.MoveTo({kMargin, top + 30, inner, std::max(operation - 8 - (top + 30), 60)});
    操作标签.MoveTo({kMargin, operation + 4, 40, 16});
    操作按钮.MoveTo({kMargin + 42, operation, 80, 24});
    操作说明标签.MoveTo({kMargin + 130, operation + 4, std::max(inner - 130, 50), 16});
    保存标签.MoveTo({kMargin, output + 4, 84, 16});
    保存路径编辑框.MoveTo({kMargin + 86, output + 2, std::max(inner - 86 - 88, 50), 20});
    保存路径按钮.MoveTo({right - 80, output, 80, 24});
    开始按钮.MoveTo({kMargin, buttons, 80, 26});
    停止按钮.MoveTo({kMargin + 86, buttons, 80, 26});
    重试按钮.MoveTo({kMargin + 172, buttons, 120, 26});
    // FALSE repaints without erasing the background first.
    InvalidateRect(Handle(), nullptr, FALSE);
}

std::wstring BatchWindow::IdleStatus() const {
    // Counts all rows, and adds the shown count only when the filter hides some.
    std::wstring shown = L"共" + NumberText(static_cast<int64_t>(rows_.size())) + L"个文本";
    if (shown_.size() != rows_.size()) shown += L"，显示" + NumberText(static_cast<int64_t>(shown_.size())) + L"个";
    return shown;
}

void BatchWindow::Open(const std::vector<std::filesystem::path>& paths, HWND owner) {
    // The window is loaded on first use, and a failed load opens nothing. Each call restores a
    // minimised window and brings it forward.
    if (!IsLoaded() && !LoadWindow(*this, owner)) return;
    const HWND h = GetWindowHandle(*this);
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    SetForegroundWindow(h);
    if (!paths.empty()) AddPaths(paths);
}

void BatchWindow::AddPaths(const std::vector<std::filesystem::path>& paths) {
    if (job.Running()) {
        ShowMessageBox(L"批量处理正在进行，请等它结束或停止后再添加文件。", BUTTONS_OK);
        return;
    }
    // The set starts with the paths already listed and grows with each add, so a path is added
    // once whether it is already listed or repeated within this call.
    std::set<std::wstring> listed;
    for (const Row& row : rows_) listed.insert(row.file.path.wstring());
    std::vector<std::wstring> missing;
    const auto add = [&](const std::filesystem::path& file) {
        if (!listed.insert(file.wstring()).second) return;
        std::error_code error;
        // A size that cannot be read shows as 0 instead of keeping the file out.
        const auto size = std::filesystem::file_size(file, error);
        Row row;
        row.file = {file, error ? 0 : static_cast<int64_t>(size)};
        rows_.push_back(std::move(row));
    };
    for (const std::filesystem::path& path : paths) {
        // A folder adds every file ListTextFiles finds in it, an existing file adds itself, and
        // anything else is collected for the message.
        if (IsFolder(path)) {
            for (const std::filesystem::path& file : ListTextFiles(path)) add(file);
        } else if (PathExists(path)) {
            add(path);
        } else {
            missing.push_back(path.wstring());
        }
    }
    // Refilter runs before the message box, so the new rows are in the list while the box is up.
    Refilter();
    if (!missing.empty()) {
        std::wstring text = L"没有这个文件，没有加入列表：";
        // At most kFailuresNamed (8) paths are named before the total: 11 missing paths show 8
        // lines and then "……共11个".
        for (size_t i = 0; i < missing.size() && i < kFailuresNamed; ++i) text += L"\n" + missing[i];
        if (missing.size() > kFailuresNamed) text += L"\n……共" + NumberText(static_cast<int64_t>(missing.size())) + L"个";
        ShowMessageBox(text, BUTTONS_OK);
    }
}

// shown_ is rebuilt from scratch on each call, so it stays in rows_ order. The status line is
// refreshed only while no job runs, which leaves a job's progress text alone.
void BatchWindow::Refilter() {
    const std::u16string filter = Utf16(筛选编辑框.Text());
    shown_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (MatchesNameFilter(rows_[i].file.path.filename().u16string(), filter)) shown_.push_back(i);
    文件列表.SetRowCount(shown_.size());
    文件列表.Refresh();
    if (!job.Running()) ShowStatus({});
}

void BatchWindow::Describe() {
    if (kind_ == BatchKind::Split) {
        操作按钮.SetCaption(L"分割 ▼");
        // The piece size prefers the split page's live text and falls back to the saved size when
        // no callback is set.
        const std::wstring size = pieceSizeText ? pieceSizeText() : context.Settings().pieceSizeKb;
        std::wstring text = L"每个文本按“" + SplitModeName(context.Settings().split.mode) + L"”分割";
        // A split into one chapter per piece has no size limit, so the size is left out of the
        // description.
        if (context.Settings().split.mode != SplitMode::OneChapterEach) text += L"，每片至多" + size + L" KB";
        text += L"，放进以文本命名的文件夹（方式和长度取自“文本切割”页与主菜单）";
        操作说明标签.SetCaption(text);
    } else if (kind_ == BatchKind::Clean) {
        操作按钮.SetCaption(L"整理 ▼");
        操作说明标签.SetCaption(L"整理每个文本：" + CleanChoicesText(SavedCleanRequest(context.Settings())) +
                                L"（取自“文本整理”窗口）");
    } else {
        操作按钮.SetCaption(L"替换 ▼");
        const ReplaceRequest request = replaceRequest ? replaceRequest() : ReplaceRequest{};
        std::wstring text = L"在每个文本中把“" + Wide(request.find) + L"”替换为“" + Wide(request.with) + L"”";
        if (request.deleteBlankLines) text += L"并删除空行";
        text += L"（取自“文本替换”页）";
        操作说明标签.SetCaption(text);
    }
    // Only a split writes into an output folder, so the folder controls are enabled for a split
    // alone.
    保存标签.SetEnabled(kind_ == BatchKind::Split);
    保存路径编辑框.SetEnabled(kind_ == BatchKind::Split);
    保存路径按钮.SetEnabled(kind_ == BatchKind::Split);
}

void BatchWindow::ChooseKind(BatchKind kind) {
    kind_ = kind;
    Describe();
}

void BatchWindow::OnOperationClick() {
    OwnedMenu menu(CreatePopupMenu());
    AppendMenuW(menu.Get(), MF_STRING, kMenuSplit, L"分割（按“文本切割”页的设置）");
    AppendMenuW(menu.Get(), MF_STRING, kMenuReplace, L"替换（按“文本替换”页的设置）");
    AppendMenuW(menu.Get(), MF_STRING, kMenuClean, L"整理（按“文本整理”窗口的规则和选择）");
    const UINT current = kind_ == BatchKind::Split     ? kMenuSplit
                         : kind_ == BatchKind::Replace ? kMenuReplace
                                                       : kMenuClean;
    // The radio mark shows the current kind within the group of commands 1 to 3.
    CheckMenuRadioItem(menu.Get(), kMenuSplit, kMenuClean, current, MF_BYCOMMAND);
    RECT anchor{};
    GetWindowRect(操作按钮.Handle(), &anchor);
    // The menu drops from the operation button's screen rectangle; a dismissed menu returns 0 and
    // changes nothing.
    const UINT command = ShowPopupMenu(menu.Get(), GetWindowHandle(*this), anchor);
    if (command == kMenuSplit) ChooseKind(BatchKind::Split);
    else if (command == kMenuReplace) ChooseKind(BatchKind::Replace);
    else if (command == kMenuClean) ChooseKind(BatchKind::Clean);
}

void BatchWindow::OnAddFilesClick() {
    const std::vector<std::wstring> chosen = ShowOpenFilesDialog(通用对话框1);
    AddPaths(std::vector<std::filesystem::path>(chosen.begin(), chosen.end()));
}

void BatchWindow::OnAddFolderClick() {
    const std::wstring folder = BrowseForFolder(L"添加文件夹（包括其中的子文件夹）");
    // A cancelled browse returns an empty path, and nothing is added.
    if (!folder.empty()) AddPaths({std::filesystem::path(folder)});
}

void BatchWindow::OnRemoveClick() {
    std::vector<size_t> selected = 文件列表.SelectedRows();
    // Selected rows are positions in shown_, mapped back to rows_ and marked. The rows kept are
    // moved into a new vector in their order.
    std::vector<bool> gone(rows_.size(), false);
    for (const size_t row : selected)
        if (row < shown_.size()) gone[shown_[row]] = true;
    std::vector<Row> kept;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (!gone[i]) kept.push_back(std::move(rows_[i]));
    rows_ = std::move(kept);
    // The indices have shifted, so the encoding scan starts again from the top; ReadEncodings
    // skips the rows that already have an encoding.
    encodingsRead_ = 0;
    Refilter();
}

void BatchWindow::OnClearClick() {
    rows_.clear();
    encodingsRead_ = 0;
    Refilter();
}

void BatchWindow::OnOutputFolderClick() {
    const std::wstring folder = BrowseForFolder(L"分割后的文件夹放在哪里（不选则放在每个文本旁边）");
    if (folder.empty()) return;
    保存路径编辑框.SetText(folder);
}

void BatchWindow::Toggle(const std::vector<size_t>& rows) {
    // Ticks cannot be changed while a job runs.
    if (job.Running()) return;
    for (const size_t row : rows)
        if (row < shown_.size()) rows_[shown_[row]].ticked = !rows_[shown_[row]].ticked;
    文件列表.Refresh();
}

std::wstring BatchWindow::Cell(size_t row, int column) const {
    if (row >= shown_.size()) return {};
    const Row& r = rows_[shown_[row]];
    switch (column) {
    case kFile:
        return r.file.path.filename().wstring();
    case kFolder:
        return r.file.path.parent_path().wstring();
    case kSize:
        return Kilobytes(r.file.size);
    case kEncoding:
        return r.encoding;
    case kStatus:
        // A row that was not part of the last run shows no status, unless the job has marked it
        // Working.
        if (!r.run && r.status != BatchStatus::Working) return {};
        if (r.status == BatchStatus::Done) {
            // Done counts by the kind the row ran with, not the current kind: texts written for a
            // split, places changed for a clean, replacements for a replace.
            if (r.kind == BatchKind::Split) return L"完成：" + NumberText(r.result.outputs) + L"个文本";
            if (r.kind == BatchKind::Clean) return L"完成：改动" + NumberText(r.result.outputs) + L"处";
            return L"完成：替换" + NumberText(r.result.outputs) + L"处";
        }
        return BatchStatusText(r.result, r.status);
    default:
        return {};
    }
}

void BatchWindow::OnTick() {
    TakeNews();
    // Encodings are read only while no job runs.
    if (!job.Running()) ReadEncodings();
}

// The encodings of the rows not looked at yet, a few at a time so that the window stays responsive.
void BatchWindow::ReadEncodings() {
    if (encodingsRead_ >= rows_.size()) return;
    const ULONGLONG start = GetTickCount64();
    bool changed = false;
    // The budget is checked before each file, so each tick reads at least one file and a slow file
    // can run past 60 ms. The next tick carries on from encodingsRead_.
    for (; encodingsRead_ < rows_.size() && GetTickCount64() - start < kEncodingBudgetMs; ++encodingsRead_) {
        Row& row = rows_[encodingsRead_];
        if (!row.encoding.empty()) continue;
        const FileEncoding found = DetectFileEncodingFromHead(row.file.path);
        switch (found.status) {
        case FileEncoding::Status::Text:
        // An undecided file shows the encoding that was detected, the same as a file found to be
        // text.
        case FileEncoding::Status::Undecided:
            row.encoding = EncodingText(found.detected);
            break;
        case FileEncoding::Status::NotText:
            row.encoding = L"不是文本";
            break;
        case FileEncoding::Status::Unreadable:
            row.encoding = L"无法读取";
            break;
        }
        changed = true;
    }
    if (changed) 文件列表.Refresh();
}

void BatchWindow::TakeNews() {
    std::vector<size_t> started;
    std::vector<std::pair<size_t, BatchFileResult>> ended;
    {
        // The queues are swapped under the lock, so the worker waits only for the swap while rows_
        // is updated outside it.
        const std::lock_guard<std::mutex> hold(newsLock_);
        started.swap(started_);
        ended.swap(ended_);
    }
    if (started.empty() && ended.empty()) return;
    // Started news is applied before ended news, so a file that began and finished between two
    // ticks ends with its final status.
    for (const size_t i : started) rows_[i].status = BatchStatus::Working;
    for (auto& [i, result] : ended) {
        rows_[i].status = result.status;
        rows_[i].result = std::move(result);
        // run marks the row as holding a result from this run, which Cell and retry rely on.
        rows_[i].run = true;
    }
    文件列表.Refresh();
}

// Builds the operation for the current kind from the live settings and asks for confirmation. A
// null return with *problem set is an error to report; a null return with *problem empty means the
// user declined.
std::unique_ptr<BatchOperation> BatchWindow::MakeOperation(const std::vector<size_t>& chosen, std::wstring* problem) {
    if (kind_ == BatchKind::Replace) {
        ReplaceRequest request = replaceRequest ? replaceRequest() : ReplaceRequest{};
        // A replace with nothing to find is allowed only when it deletes blank lines.
        if (request.find.empty() && !request.deleteBlankLines) {
            *problem = L"请先在“文本替换”页填写欲寻找的文本（或勾选删除空行）。";
            return nullptr;
        }
        // The settings choose whether each replaced file's old version is recycled or deleted.
        request.previousVersion =
            context.Settings().recycleBeforeReplace ? PreviousVersion::Recycled : PreviousVersion::Deleted;
        request.encoding = std::nullopt;
        if (ShowMessageBox(L"要在" + NumberText(static_cast<int64_t>(chosen.size())) + L"个文本中把“" +
                               Wide(request.find) + L"”替换为“" + Wide(request.with) + L"”" +
                               (request.deleteBlankLines ? L"并删除空行" : L"") + L"吗？\n每个文本都会被改写。",
                           BUTTONS_OK_CANCEL) != ANSWER_OK)
            return nullptr;
        return std::make_unique<BatchReplace>(request);
    }
    if (kind_ == BatchKind::Clean) {
        const CleanRequest request = SavedCleanRequest(context.Settings());
        if (ShowMessageBox(L"要整理" + NumberText(static_cast<int64_t>(chosen.size())) + L"个文本吗？\n" +
                               CleanChoicesText(request) + L"\n每个文本都会被改写。",
                           BUTTONS_OK_CANCEL) != ANSWER_OK)
            return nullptr;
        // 排版 finds chapter headings as the split does.
        return std::make_unique<BatchClean>(request, context.HeadingRulesFor({}));
    }
    const std::wstring sizeText = pieceSizeText ? pieceSizeText() : context.Settings().pieceSizeKb;
    // A size that cannot be read ends here, with whatever ReadPieceSize put in *problem.
    const std::optional<int64_t> pieceSize = ReadPieceSize(sizeText, problem);
    if (!pieceSize) return nullptr;
    BatchSplitSettings settings;
    settings.pieceSize = *pieceSize;
    // The whole choice of the split page, whatever it holds.
    settings.choice = context.Settings().split;
    settings.outputFolder = 保存路径编辑框.Text();
    // An output path that exists as a file is refused; one that does not exist yet passes.
    if (!settings.outputFolder.empty() && PathExists(settings.outputFolder) && !IsFolder(settings.outputFolder)) {
        *problem = L"保存路径不是文件夹：\n" + settings.outputFolder.wstring();
        return nullptr;
    }
    // The folder of every listed row goes in, ticked or not.
    for (const Row& row : rows_) settings.sourceFolders.insert(row.file.path.parent_path());
    // Novels whose folder already holds pieces of an earlier split: asked about once for all.
    int64_t existing = 0;
    std::wstring first;
    for (const size_t i : chosen) {
        const std::filesystem::path& novel = rows_[i].file.path;
        const std::filesystem::path folder = NovelOutputFolder(novel, settings.outputFolder);
        if (IsFolder(folder) && HoldsEarlierPieces(folder, novel.stem().u16string())) {
            // existing++ == 0 is true only for the first match, so the first folder is kept for
            // the message while all matches are counted.
            if (existing++ == 0) first = folder.wstring();
        }
    }
    if (existing > 0) {
        const int32_t answer = ShowMessageBox(
            NumberText(existing) + L"个文本的保存文件夹中已有之前分割出的文本，第一个是：\n" + first +
                L"\n要替换它们吗？\n是：全部替换（旧文本中没有被覆盖的放入回收站）\n否：跳过这些文本\n取消：不开始",
            BUTTONS_YES_NO_CANCEL);
        // Cancel stops here. Yes replaces the earlier pieces, and No skips those novels.
        if (answer != ANSWER_YES && answer != ANSWER_NO) return nullptr;
        settings.replaceExisting = answer == ANSWER_YES;
    }
    settings.headingRules = context.HeadingRulesFor({});
    settings.afterWritten = [](const SplitPlan& plan, const std::filesystem::path& folder, const std::u16string& name) {
        // Once each novel is written, the old pieces the new ones did not overwrite go to the
        // recycle bin.
        RecycleOldPieces(FindOldPieces(plan, folder, name).NotOverwritten());
    };
    // The output folder is saved only once a split is ready to start.
    context.Settings().batchOutputFolder = 保存路径编辑框.Text();
    context.RememberSettings();
    return std::make_unique<BatchSplit>(std::move(settings));
}

void BatchWindow::OnStartClick() {
    if (job.Running()) return;
    std::vector<size_t> chosen;
    // Only rows that are both shown and ticked run, so the filter limits what a start covers.
    for (const size_t i : shown_)
        if (rows_[i].ticked) chosen.push_back(i);
    if (chosen.empty()) {
        // The message tells an empty list apart from a list with nothing ticked.
        ShowMessageBox(rows_.empty() ? L"请先添加要处理的文本：拖入文件或文件夹，或按“添加文件…”。"
                                     : L"列表中没有勾选的文本。",
                       BUTTONS_OK);
        return;
    }
    Run(std::move(chosen));
}

void BatchWindow::OnRetryClick() {
    if (job.Running()) return;
    std::vector<size_t> chosen;
    // Retry ignores the filter and the ticks: every row whose last run failed goes again.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].run && rows_[i].status == BatchStatus::Failed) chosen.push_back(i);
    if (chosen.empty()) {
        ShowMessageBox(L"没有失败的文本。", BUTTONS_OK);
        return;
    }
    Run(std::move(chosen));
}

void BatchWindow::Run(std::vector<size_t> chosen) {
    // Describe first, so the label shows the settings about to be used.
    Describe();
    std::wstring problem;
    // Held as shared_ptr so the worker lambda can copy it.
    std::shared_ptr<BatchOperation> operation = MakeOperation(chosen, &problem);
    if (!operation) {
        if (!problem.empty()) ShowMessageBox(problem, BUTTONS_OK);
        return;
    }
    // The chosen rows are reset to Waiting with no result and are stamped with this run's kind.
    for (const size_t i : chosen) {
        rows_[i].status = BatchStatus::Waiting;
        rows_[i].result = {};
        rows_[i].run = true;
        rows_[i].kind = kind_;
    }
    文件列表.Refresh();
    std::vector<BatchFile> files;
    // The worker gets a copy of every row's file, indexed like rows_, so the chosen indices line
    // up with it while rows_ stays on this thread.
    for (const Row& row : rows_) files.push_back(row.file);
    // The summary is shared between the worker, which fills it, and the finished callback, which
    // reads it.
    auto summary = std::make_shared<BatchSummary>();
    int64_t totalBytes = 0;
    // The total bytes of the chosen files give the job's first progress report its byte total.
    for (const size_t i : chosen) totalBytes += rows_[i].file.size;
    job.Run({.work =
                 [this, operation, files = std::move(files), chosen, summary](WorkContext& work) {
                     BatchControl control;
                     control.stopRequested = [&work] { return work.StopRequested(); };
                     // Start and end are queued under newsLock_ and picked up by TakeNews on the
                     // timer.
                     control.started = [this](size_t i) {
                         const std::lock_guard<std::mutex> hold(newsLock_);
                         started_.push_back(i);
                     };
                     control.finished = [this](size_t i, const BatchFileResult& result) {
                         const std::lock_guard<std::mutex> hold(newsLock_);
                         ended_.emplace_back(i, result);
                     };
                     control.progress = [&work](const BatchProgress& p) {
                         work.Report({.steps = p.files, .totalSteps = p.totalFiles, .bytes = p.bytes,
                                      .totalBytes = p.totalBytes});
                     };
                     *summary = RunBatch(files, chosen, *operation, control);
                 },
             .describe =
                 [](const WorkProgress& p) {
                     return L"正在批量处理：" + NumberText(p.steps) + L"/" + NumberText(p.totalSteps) + L"个文本，" +
                            MegabytesOf(p.bytes) + L"/" + MegabytesOf(p.totalBytes) + L" MB（按 Esc 或“停止”在当前文本完成后停止）";
                 },
             .first = {.steps = 0, .totalSteps = static_cast<int64_t>(chosen.size()), .bytes = 0, .totalBytes = totalBytes},
             .finished =
                 [this, summary, chosen](bool closing) {
                     // News left since the last tick is drained before the summary is read.
                     TakeNews();
                     summary_ = *summary;
                     // Rows the batch did not reach show no status of this run.
                     for (const size_t i : chosen)
                         if (rows_[i].status == BatchStatus::Waiting) rows_[i].run = false;
                     文件列表.Refresh();
                     ShowStatus({});
                     Describe();
                     // closing suppresses the summary box, so a window being closed shows none.
                     if (!closing) Summarize(*summary, chosen);
                 },
             .focusBack = false});
}

void BatchWindow::Summarize(const BatchSummary& summary, const std::vector<size_t>& chosen) {
    // A halted batch takes priority over a stopped one in the opening line.
    std::wstring text = summary.halted ? L"批量处理中止。" : summary.stopped ? L"批量处理已停止。" : L"批量处理完毕。";
    text += L"\n完成" + NumberText(summary.done) + L"个，跳过" + NumberText(summary.skipped) + L"个，失败" +
            NumberText(summary.failed) + L"个";
    // The count of files not reached appears only when there are some.
    if (summary.notReached > 0) text += L"，未处理" + NumberText(summary.notReached) + L"个";
    text += L"。";
    if (summary.halted) {
        // haltedAt indexes rows_, like the chosen indices, so it names the row that stopped the
        // batch.
        const Row& row = rows_[summary.haltedAt];
        text += L"\n\n这个原因会在后面的文本上重复，所以停了下来：\n" + row.file.path.wstring() + L"\n" +
                ReasonOf(row.result);
        const std::wstring drive = DriveGoneNote(row.result.where.wstring(), row.result.error);
        if (!drive.empty()) text += L"\n" + drive;
    }
    std::vector<size_t> failed, skipped;
    for (const size_t i : chosen) {
        // The halting file is left out of the failure list because its reason is already shown
        // above.
        if (rows_[i].status == BatchStatus::Failed && !(summary.halted && i == summary.haltedAt)) failed.push_back(i);
        if (rows_[i].status == BatchStatus::Skipped) skipped.push_back(i);
    }
    const auto list = [&](const std::vector<size_t>& which, const std::wstring& title) {
        if (which.empty()) return;
        text += L"\n\n" + title;
        for (size_t k = 0; k < which.size() && k < kFailuresNamed; ++k) {
            const Row& row = rows_[which[k]];
            text += L"\n" + row.file.path.filename().wstring() + L"：" + ReasonOf(row.result);
        }
        // Beyond eight named files the rest are pointed to the list, which shows every one.
        if (which.size() > kFailuresNamed) text += L"\n……其余的见列表";
    };
    list(failed, L"失败的文本：");
    list(skipped, L"跳过的文本：");
    // The retry hint appears only when something failed.
    if (summary.failed > 0) text += L"\n\n排除原因后，可以按“重试失败的文件”再试一次。";
    ShowMessageBox(text, BUTTONS_OK);
}
