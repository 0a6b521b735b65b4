#include "app/ChapterWindow.h"

#include "app/SplitChoiceNames.h"
#include "app/SplitInputs.h"
#include "app/TextMessages.h"
#include "runtime/ChapterExport.h"
#include "runtime/EpubBook.h"
#include "runtime/FileEncoding.h"
#include "runtime/WideText.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr ToolWindowShape kShape{.title = L"章节目录",
                                 .defaultPlace = {80, 60, 720, 520},
                                 .minWidth = 560,
                                 .minHeight = 400,
                                 .place = &AppSettings::chapterWindowPlace};

enum Column { kOrdinal, kHeading, kNumber, kCharacters, kSize, kStart, kMarks, kPieces };

std::wstring Kilobytes(int64_t bytes) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.1f", static_cast<double>(bytes) / 1024.0);
    return text;
}

std::wstring Chapter(int64_t number) { return L"第" + NumberText(number) + L"章"; }

std::wstring Range(int64_t from, int64_t to) {
    return from == to ? Chapter(from) : L"第" + NumberText(from) + L"-" + NumberText(to) + L"章";
}

// Up to four items joined, then how many more.
std::wstring Listed(const std::vector<std::wstring>& items) {
    std::wstring text;
    for (size_t i = 0; i < items.size() && i < 4; ++i) text += (i ? L"、" : L"") + items[i];
    if (items.size() > 4) text += L"等" + NumberText(static_cast<int64_t>(items.size())) + L"处";
    return text;
}

}  // namespace

ChapterWindow::ChapterWindow(PageContext& pageContext)
    : ToolWindow(pageContext, kShape,
                 {&应用样式按钮, &导出所选按钮, &按章数导出按钮, &每章一个按钮, &重新读取按钮, &导出EPUB按钮},
                 章节列表) {
    应用样式按钮.onClick = [this] { OnApplyStylesClick(); };
    导出所选按钮.onClick = [this] { OnExportChosenClick(); };
    按章数导出按钮.onClick = [this] { OnExportEveryClick(); };
    每章一个按钮.onClick = [this] { OnExportEachClick(); };
    重新读取按钮.onClick = [this] { OnReloadClick(); };
    导出EPUB按钮.onClick = [this] { OnExportBookClick(); };
    列表时钟.onTick = [this] { TakeFound(); };
    章节列表.textOf = [this](size_t row, int column) { return Cell(row, column); };
    章节列表.checkedOf = [this](size_t row) { return row < ticked_.size() && ticked_[row]; };
    章节列表.onToggle = [this](const std::vector<size_t>& rows) { Toggle(rows); };
}

WindowDefinition ChapterWindow::Definition() {
    WindowDefinition definition = ToolDefinition([this] {
        章节列表.SetColumns({{L"序号", 44, Align::Right},
                             {L"标题", 190},
                             {L"章号", 48, Align::Right},
                             {L"字数", 60, Align::Right},
                             {L"大小(KB)", 60, Align::Right},
                             {L"位置(KB)", 64, Align::Right},
                             {L"检查", 130},
                             {L"分片预览", 100}});
        样式编辑框.SetText(context.Settings().headingStyles);
        Layout();
    });
    // clang-format off
    definition.controls = {
        {.control = &检查结果标签, .name = L"检查结果标签", .place = {kMargin, 33, 700, 34}, .textColor = 0x0000C0,
         .wordWrap = true},
        {.control = &章节列表, .name = L"章节列表", .place = {kMargin, 70, 700, 300}},
        {.control = &样式说明标签, .name = L"样式说明标签", .place = {kMargin, 376, 700, 16},
         .text = L"自定义标题样式（每行一个；# 代表任何写法的数字，* 代表任意文字；以 re: 开头的是正则表达式）："},
        {.control = &样式编辑框, .name = L"样式编辑框", .place = {kMargin, 394, 600, 44}, .multiline = true},
        {.control = &应用样式按钮, .name = L"应用样式按钮", .place = {620, 394, 88, 44}, .text = L"应用样式"},
        {.control = &导出所选按钮, .name = L"导出所选按钮", .place = {kMargin, 444, 100, 24}, .text = L"导出所选章节"},
        {.control = &每组标签, .name = L"每组标签", .place = {120, 448, 14, 16}, .text = L"每"},
        {.control = &每组章数编辑框, .name = L"每组章数编辑框", .place = {136, 446, 36, 20}, .text = L"10"},
        {.control = &按章数导出按钮, .name = L"按章数导出按钮", .place = {176, 444, 90, 24}, .text = L"章导出一个"},
        {.control = &每章一个按钮, .name = L"每章一个按钮", .place = {274, 444, 100, 24}, .text = L"每章一个文本"},
        {.control = &导出EPUB按钮, .name = L"导出EPUB按钮", .place = {380, 444, 80, 24}, .text = L"导出EPUB…"},
        {.control = &重新读取按钮, .name = L"重新读取按钮", .place = {620, 444, 88, 24}, .text = L"重新读取"},
        {.control = &列表时钟, .name = L"列表时钟", .interval = 200},
    };
    // clang-format on
    return definition;
}

void ChapterWindow::Layout() {
    const std::optional<SIZE> client = ClientSize();
    if (!client) return;
    const int width = client->cx;
    const int height = client->cy;
    const int inner = std::max(width - 2 * kMargin, 100);
    const int top = kCaptionHeight + 7;
    const int bottom = height - kStatusHeight - 9;
    const int buttons = bottom - 24;
    const int styles = buttons - 50;
    检查结果标签.MoveTo({kMargin, top, inner, 34});
    章节列表.MoveTo({kMargin, top + 38, inner, std::max(styles - 22 - (top + 38), 40)});
    样式说明标签.MoveTo({kMargin, styles - 18, inner, 16});
    样式编辑框.MoveTo({kMargin, styles, inner - 96, 44});
    应用样式按钮.MoveTo({kMargin + inner - 88, styles, 88, 44});
    导出所选按钮.MoveTo({kMargin, buttons, 100, 24});
    每组标签.MoveTo({kMargin + 110, buttons + 4, 14, 16});
    每组章数编辑框.MoveTo({kMargin + 126, buttons + 2, 36, 20});
    按章数导出按钮.MoveTo({kMargin + 166, buttons, 90, 24});
    每章一个按钮.MoveTo({kMargin + 264, buttons, 100, 24});
    导出EPUB按钮.MoveTo({kMargin + 370, buttons, 80, 24});
    重新读取按钮.MoveTo({kMargin + inner - 88, buttons, 88, 24});
    InvalidateRect(Handle(), nullptr, FALSE);
}

void ChapterWindow::OpenToExportBook(const std::filesystem::path& file, HWND owner) {
    Open(file, owner);
    exportBookWhenRead_ = IsLoaded();
}

void ChapterWindow::Open(const std::filesystem::path& file, HWND owner) {
    exportBookWhenRead_ = false;
    if (!IsLoaded() && !LoadWindow(*this, owner)) return;
    const HWND h = GetWindowHandle(*this);
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    SetForegroundWindow(h);
    if (job.Running()) {
        // The list being read is of another file, or of this one as it was: read again once it stops.
        job.Stop([this, file, owner] { Open(file, owner); });
        return;
    }
    file_ = file;
    StartReading();
}

std::shared_ptr<HeadingRules> ChapterWindow::MakeRules(bool withExclusions) const {
    auto rules = std::make_shared<HeadingRules>();
    HeadingStyleError error;
    // Styles that do not compile were refused when they were applied; a damaged setting gives none.
    rules->SetStyles(ReadHeadingStyles(Utf16(context.Settings().headingStyles)), &error);
    if (withExclusions) {
        std::vector<int64_t> excluded;
        for (size_t i = 0; i < ticked_.size() && i < list_.chapters.size(); ++i)
            if (!ticked_[i]) excluded.push_back(list_.chapters[i].start);
        rules->SetExcluded(std::move(excluded));
    }
    return rules;
}

std::shared_ptr<const HeadingRules> ChapterWindow::RulesFor(const std::filesystem::path& file) const {
    FileStamp now{};
    SystemError error = 0;
    const bool same = complete_ && !file_.empty() && SameFile(file, file_) && ReadFileStamp(file, &now, &error) &&
                      now == stamp_;
    return MakeRules(same);
}

void ChapterWindow::StartReading() {
    // The lines unticked stay unticked when the same file, unchanged, is read again (with new styles).
    unticked_.clear();
    FileStamp now{};
    SystemError nowError = 0;
    if (complete_ && ReadFileStamp(file_, &now, &nowError) && now == stamp_ && source_.path == file_) {
        for (size_t i = 0; i < ticked_.size() && i < list_.chapters.size(); ++i)
            if (!ticked_[i]) unticked_.push_back(list_.chapters[i].start);
    }
    list_ = {};
    ticked_.clear();
    marks_.clear();
    pieces_.clear();
    complete_ = false;
    {
        const std::lock_guard<std::mutex> hold(foundLock_);
        found_.clear();
        pieceStarts_.clear();
    }
    章节列表.SetRowCount(0);
    检查结果标签.SetCaption(L"正在读取“" + file_.filename().wstring() + L"”的章节……");

    const FileEncoding found = DetectFileEncodingFromHead(file_);
    if (found.status == FileEncoding::Status::Unreadable || found.status == FileEncoding::Status::NotText) {
        检查结果标签.SetCaption(found.status == FileEncoding::Status::NotText
                                    ? L"“" + file_.filename().wstring() + L"”不是文本文件。"
                                    : L"无法读取“" + file_.filename().wstring() + L"”：" + ReasonText(found.error));
        return;
    }
    SystemError stampError = 0;
    ReadFileStamp(file_, &stamp_, &stampError);
    source_ = {file_, found.detected, found.size};
    const std::shared_ptr<const HeadingRules> rules = MakeRules(false);
    // The split page's mode and size, for the preview of its pieces.
    const AppSettings& settings = context.Settings();
    std::wstring sizeProblem;
    const std::optional<int64_t> pieceSize = ReadPieceSize(settings.pieceSizeKb, &sizeProblem, settings.split.unit);
    SplitChoice choice = settings.split;
    auto outcome = std::make_shared<ChapterListResult>(ChapterListResult::Stopped);
    auto error = std::make_shared<SystemError>(0);
    job.Run({.work =
                 [this, rules, outcome, error, pieceSize, choice](WorkContext& work) mutable {
                     ChapterList list;
                     ChapterListControl control;
                     control.stopRequested = [&work] { return work.StopRequested(); };
                     size_t taken = 0;
                     control.progress = [&](int64_t done, int64_t total, const ChapterList& sofar) {
                         {
                             const std::lock_guard<std::mutex> hold(foundLock_);
                             found_.insert(found_.end(), sofar.chapters.begin() + static_cast<ptrdiff_t>(taken),
                                           sofar.chapters.end());
                             foundStyleMatches_ = sofar.styleMatches;
                         }
                         taken = sofar.chapters.size();
                         work.Report({.steps = static_cast<int64_t>(taken), .bytes = done, .totalBytes = total});
                     };
                     *outcome = ReadChapterList(source_.path, source_.encoding, *rules, &list, error.get(), control);
                     if (*outcome != ChapterListResult::Done || !pieceSize) return;
                     // Where the split page's pieces would begin, with the same headings.
                     SplitPlan plan;
                     SplitControl splitControl{.stopRequested = [&work] { return work.StopRequested(); }, .progress = {}};
                     SystemError planError = 0;
                     if (choice.mode == SplitMode::BySize ||
                         !PlanSplit(source_, *pieceSize, &plan, &planError, choice, splitControl, rules))
                         return;
                     std::vector<int64_t> starts{source_.encoding.bomLength};
                     for (size_t i = 0; i + 1 < plan.ends.size(); ++i) starts.push_back(plan.ends[i]);
                     const std::lock_guard<std::mutex> hold(foundLock_);
                     pieceStarts_ = std::move(starts);
                 },
             .describe =
                 [](const WorkProgress& progress) {
                     return L"正在读取章节：" + MegabytesOf(progress.bytes) + L" / " + MegabytesOf(progress.totalBytes) +
                            L"，已找到" + NumberText(progress.steps) + L"章（按 Esc 停止）";
                 },
             .finished =
                 [this, outcome, error](bool closing) {
                     TakeFound();
                     if (closing) return;
                     if (*outcome == ChapterListResult::ReadFailed) {
                         检查结果标签.SetCaption(L"读取“" + file_.filename().wstring() + L"”时出错：" +
                                                 ReasonText(*error));
                         return;
                     }
                     complete_ = *outcome == ChapterListResult::Done;
                     Recheck();
                     if (complete_ && exportBookWhenRead_) {
                         exportBookWhenRead_ = false;
                         OnExportBookClick();
                     }
                 }});
}

void ChapterWindow::TakeFound() {
    std::vector<ChapterEntry> found;
    std::vector<int64_t> starts;
    {
        const std::lock_guard<std::mutex> hold(foundLock_);
        found.swap(found_);
        list_.styleMatches = foundStyleMatches_;
        starts.swap(pieceStarts_);
    }
    if (!starts.empty()) {
        pieces_.assign(list_.chapters.size(), std::wstring());
        for (size_t k = 0; k < starts.size(); ++k) {
            const auto after = std::upper_bound(list_.chapters.begin(), list_.chapters.end(), starts[k],
                                                [](int64_t at, const ChapterEntry& c) { return at < c.start; });
            if (after == list_.chapters.begin()) continue;
            const auto row = static_cast<size_t>(after - list_.chapters.begin() - 1);
            std::wstring& text = pieces_[row];
            if (text.size() > 40) continue;
            text += (text.empty() ? L"" : L"、") + (L"第" + NumberText(static_cast<int64_t>(k + 1)) + L"片") +
                    (starts[k] == list_.chapters[row].start ? L"" : L"（章内）");
        }
        章节列表.Refresh();
    }
    if (found.empty()) return;
    for (ChapterEntry& entry : found) {
        ticked_.push_back(!std::binary_search(unticked_.begin(), unticked_.end(), entry.start));
        list_.chapters.push_back(std::move(entry));
    }
    marks_.resize(list_.chapters.size());
    pieces_.resize(list_.chapters.size());
    章节列表.SetRowCount(list_.chapters.size());
    if (!complete_) 检查结果标签.SetCaption(L"正在读取……已找到" + NumberText(static_cast<int64_t>(list_.chapters.size())) + L"章");
}

void ChapterWindow::Recheck() {
    const std::vector<ChapterEntry>& chapters = list_.chapters;
    marks_.assign(chapters.size(), std::wstring());
    const auto mark = [this](size_t row, const std::wstring& text) {
        marks_[row] += (marks_[row].empty() ? L"" : L"；") + text;
    };
    std::vector<std::wstring> missing, doubled, outOfOrder;
    int64_t shortOnes = 0, inParagraph = 0;
    for (const ChapterFinding& f : CheckChapters(chapters, ticked_)) {
        switch (f.kind) {
        case ChapterFinding::Kind::Missing:
            missing.push_back(Range(f.from, f.to));
            mark(f.at, L"前面缺少" + Range(f.from, f.to));
            break;
        case ChapterFinding::Kind::Doubled:
            doubled.push_back(Chapter(*chapters[f.at].number) + L"（序号" + NumberText(static_cast<int64_t>(f.other + 1)) +
                              L"与" + NumberText(static_cast<int64_t>(f.at + 1)) + L"）");
            mark(f.at, L"重复（同序号" + NumberText(static_cast<int64_t>(f.other + 1)) + L"）");
            break;
        case ChapterFinding::Kind::OutOfOrder:
            outOfOrder.push_back(L"序号" + NumberText(static_cast<int64_t>(f.at + 1)));
            mark(f.at, L"顺序颠倒");
            break;
        case ChapterFinding::Kind::Short:
            ++shortOnes;
            mark(f.at, L"过短");
            break;
        case ChapterFinding::Kind::InParagraph:
            ++inParagraph;
            mark(f.at, L"在段落中");
            break;
        }
    }
    int64_t chapterCount = 0, volumes = 0;
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!ticked_[i]) {
            mark(i, L"不是标题（已取消）");
            continue;
        }
        if (chapters[i].kind == HeadingKind::Volume) ++volumes;
        else ++chapterCount;
    }
    std::wstring text = L"共" + NumberText(chapterCount) + L"章";
    if (volumes > 0) text += L"，" + NumberText(volumes) + L"卷";
    text += L"。";
    std::vector<std::wstring> problems;
    if (!missing.empty()) problems.push_back(L"缺失：" + Listed(missing));
    if (!doubled.empty()) problems.push_back(L"重复：" + Listed(doubled));
    if (!outOfOrder.empty()) problems.push_back(L"顺序颠倒：" + Listed(outOfOrder));
    if (shortOnes > 0) problems.push_back(L"过短（少于200字）：" + NumberText(shortOnes) + L"章");
    if (inParagraph > 0) problems.push_back(L"可能在段落中：" + NumberText(inParagraph) + L"处");
    const std::vector<HeadingStyle> styles = ReadHeadingStyles(Utf16(context.Settings().headingStyles));
    for (size_t i = 0; i < styles.size() && i < list_.styleMatches.size(); ++i)
        if (list_.styleMatches[i] == 0) problems.push_back(L"样式“" + Wide(styles[i].text) + L"”没有找到任何标题");
    if (problems.empty()) {
        text += chapterCount > 0 ? L"编号连续，没有发现缺失或重复的章节。" : L"没有找到章节标题。";
    } else {
        for (size_t i = 0; i < problems.size(); ++i) text += (i ? L"；" : L"") + problems[i];
        text += L"。";
    }
    if (!complete_) text = L"（只读了一部分）" + text;
    检查结果标签.SetCaption(text);
    // The status strip holds one line: the counts alone.
    std::wstring counts = L"共" + NumberText(chapterCount) + L"章";
    const std::pair<const wchar_t*, int64_t> kinds[] = {
        {L"缺失", static_cast<int64_t>(missing.size())}, {L"重复", static_cast<int64_t>(doubled.size())},
        {L"顺序颠倒", static_cast<int64_t>(outOfOrder.size())}, {L"过短", shortOnes}, {L"段落中", inParagraph}};
    for (const auto& [what, count] : kinds)
        if (count > 0) counts += L"，" + std::wstring(what) + NumberText(count) + L"处";
    ShowStatus((complete_ ? L"" : L"（只读了一部分）") + counts);
    章节列表.Refresh();
}

void ChapterWindow::Toggle(const std::vector<size_t>& rows) {
    if (job.Running()) return;
    for (const size_t row : rows)
        if (row < ticked_.size()) ticked_[row] = !ticked_[row];
    Recheck();
    // The preview of the pieces follows the ticks: the split is planned again.
    if (complete_ && IsChapterMode(context.Settings().split.mode)) {
        pieces_.assign(list_.chapters.size(), std::wstring());
        const SplitChoice choice = context.Settings().split;
        std::shared_ptr<const HeadingRules> rules = MakeRules(true);
        std::wstring sizeProblem;
        const std::optional<int64_t> pieceSize = ReadPieceSize(context.Settings().pieceSizeKb, &sizeProblem,
                                                                context.Settings().split.unit);
        if (!pieceSize) return;
        job.Run({.work =
                     [this, choice, pieceSize, rules](WorkContext& work) {
                         SplitPlan plan;
                         SplitControl control{.stopRequested = [&work] { return work.StopRequested(); }, .progress = {}};
                         SystemError error = 0;
                         if (!PlanSplit(source_, *pieceSize, &plan, &error, choice, control, rules)) return;
                         std::vector<int64_t> starts{source_.encoding.bomLength};
                         for (size_t i = 0; i + 1 < plan.ends.size(); ++i) starts.push_back(plan.ends[i]);
                         const std::lock_guard<std::mutex> hold(foundLock_);
                         pieceStarts_ = std::move(starts);
                     },
                 .describe = [](const WorkProgress&) { return std::wstring(L"正在预览分片……"); },
                 .finished = [this](bool) { TakeFound(); }});
    }
}

std::wstring ChapterWindow::Cell(size_t row, int column) const {
    if (row >= list_.chapters.size()) return {};
    const ChapterEntry& c = list_.chapters[row];
    // A ticked chapter holds the unticked headings after it.
    int64_t bytes = c.bytes, characters = c.characters;
    if (row < ticked_.size() && ticked_[row]) {
        for (size_t j = row + 1; j < list_.chapters.size() && j < ticked_.size() && !ticked_[j]; ++j) {
            bytes += list_.chapters[j].bytes;
            characters += list_.chapters[j].characters;
        }
    }
    switch (column) {
    case kOrdinal:
        return NumberText(static_cast<int64_t>(row + 1));
    case kHeading:
        return Wide(c.heading);
    case kNumber:
        if (c.kind == HeadingKind::Named || !c.number) return L"—";
        return (c.kind == HeadingKind::Volume ? L"卷" : L"") + NumberText(*c.number);
    case kCharacters:
        return NumberText(characters);
    case kSize:
        return Kilobytes(bytes);
    case kStart:
        return NumberText(c.start / 1024);
    case kMarks:
        return row < marks_.size() ? marks_[row] : std::wstring();
    case kPieces:
        return row < pieces_.size() ? pieces_[row] : std::wstring();
    default:
        return {};
    }
}

void ChapterWindow::OnApplyStylesClick() {
    const std::wstring typed = 样式编辑框.Text();
    HeadingRules rules;
    HeadingStyleError error;
    const std::vector<HeadingStyle> styles = ReadHeadingStyles(Utf16(typed));
    if (!rules.SetStyles(styles, &error)) {
        ShowMessageBox(L"第" + NumberText(static_cast<int64_t>(error.style + 1)) + L"个样式“" +
                           Wide(styles[error.style].text) + L"”写得不对：" + Wide(error.error.message) + L"（第" +
                           NumberText(static_cast<int64_t>(error.error.offset + 1)) + L"个字符处）",
                       BUTTONS_OK);
        return;
    }
    context.Settings().headingStyles = typed;
    context.RememberSettings();
    if (!file_.empty()) StartReading();
}

void ChapterWindow::OnReloadClick() {
    if (!file_.empty()) StartReading();
}

std::filesystem::path ChapterWindow::OutputFolder() const {
    const std::wstring& chosen = context.Settings().outputFolder;
    return chosen.empty() ? file_.parent_path() : std::filesystem::path(chosen);
}

std::u16string ChapterWindow::BookName() const { return file_.stem().u16string(); }

void ChapterWindow::OnExportChosenClick() {
    if (!complete_) return;
    const std::vector<ChapterSpan> spans =
        ChosenChapterSpans(list_, ticked_, 章节列表.SelectedRows(), source_.size);
    if (spans.empty()) {
        ShowMessageBox(L"请先在列表中选中要导出的章节（可以按住 Ctrl 或 Shift 多选）。", BUTTONS_OK);
        return;
    }
    Export(spans, PathInFolder(OutputFolder(), BookName() + u"_所选章节.txt"));
}

void ChapterWindow::Export(const std::vector<ChapterSpan>& spans, const std::filesystem::path& target) {
    bool replace = false;
    if (PathExists(target)) {
        if (ShowMessageBox(L"“" + target.wstring() + L"”已经存在，要替换它吗？", BUTTONS_YES_NO) != ANSWER_YES) return;
        replace = true;
    }
    auto error = std::make_shared<SystemError>(0);
    auto written = std::make_shared<bool>(false);
    job.Run({.work =
                 [this, spans, target, replace, error, written](WorkContext& work) {
                     *written = WriteChapterSpans(source_, spans, target, replace, error.get(),
                                                  [&work] { return work.StopRequested(); });
                 },
             .describe = [](const WorkProgress&) { return std::wstring(L"正在导出……"); },
             .finished =
                 [target, error, written](bool closing) {
                     if (closing) return;
                     if (*written) ShowMessageBox(L"已导出到：" + target.wstring(), BUTTONS_OK);
                     else if (*error != 0)
                         ShowMessageBox(L"无法写入“" + target.wstring() + L"”：" + ReasonText(*error), BUTTONS_OK);
                 }});
}

void ChapterWindow::OnExportEveryClick() {
    wchar_t* end = nullptr;
    const std::wstring typed = 每组章数编辑框.Text();
    const long every = std::wcstol(typed.c_str(), &end, 10);
    if (typed.empty() || *end != L'\0' || every <= 0 || every > 100000) {
        ShowMessageBox(L"每组的章数要写成一个正整数，比如 10。", BUTTONS_OK);
        return;
    }
    ExportGroups(every);
}

void ChapterWindow::OnExportEachClick() { ExportGroups(1); }

void ChapterWindow::ExportGroups(int64_t every) {
    if (!complete_) return;
    const std::vector<ChapterGroup> groups =
        GroupChapters(list_, ticked_, every, source_.size, source_.encoding.bomLength);
    if (groups.empty()) {
        ShowMessageBox(L"列表中没有勾选的章节。", BUTTONS_OK);
        return;
    }
    const std::filesystem::path folder = OutputFolder();
    std::vector<std::filesystem::path> targets;
    int64_t existing = 0;
    for (const ChapterGroup& g : groups) {
        targets.push_back(PathInFolder(folder, ChapterRangeName(BookName(), g.first, g.last)));
        existing += PathExists(targets.back());
    }
    bool replace = false;
    if (existing > 0) {
        if (ShowMessageBox(L"“" + folder.wstring() + L"”中已经有" + NumberText(existing) + L"个同名文件，要替换它们吗？",
                           BUTTONS_YES_NO) != ANSWER_YES)
            return;
        replace = true;
    }
    struct Outcome {
        int64_t written = 0;
        SystemError error = 0;
        std::filesystem::path failed;
    };
    auto outcome = std::make_shared<Outcome>();
    job.Run({.work =
                 [this, groups, targets, replace, outcome](WorkContext& work) {
                     for (size_t i = 0; i < groups.size(); ++i) {
                         if (work.StopRequested()) return;
                         SystemError error = 0;
                         if (!WriteChapterSpans(source_, {groups[i].span}, targets[i], replace, &error,
                                                [&work] { return work.StopRequested(); })) {
                             if (error == 0) return;
                             outcome->error = error;
                             outcome->failed = targets[i];
                             return;
                         }
                         ++outcome->written;
                         work.Report({.steps = outcome->written, .totalSteps = static_cast<int64_t>(groups.size())});
                     }
                 },
             .describe =
                 [](const WorkProgress& progress) {
                     return L"正在导出：" + NumberText(progress.steps) + L" / " + NumberText(progress.totalSteps);
                 },
             .first = {.totalSteps = static_cast<int64_t>(groups.size())},
             .finished =
                 [folder, outcome](bool closing) {
                     if (closing) return;
                     std::wstring text = L"已导出" + NumberText(outcome->written) + L"个文本到：" + folder.wstring();
                     if (outcome->error != 0)
                         text += L"\n无法写入“" + outcome->failed.wstring() + L"”：" + ReasonText(outcome->error);
                     ShowMessageBox(text, BUTTONS_OK);
                 }});
}

void ChapterWindow::OnExportBookClick() {
    if (!complete_) return;
    // The list tells where the chapters are in the file as it was read.
    FileStamp now{};
    SystemError stampError = 0;
    if (!ReadFileStamp(file_, &now, &stampError) || now != stamp_) {
        ShowMessageBox(L"“" + file_.filename().wstring() + L"”在读取章节后改变了，请先重新读取。", BUTTONS_OK);
        return;
    }
    const BookDetails guessed = GuessBookDetails(file_.stem().u16string(), ReadBookHead(source_));
    FormRequest form;
    form.owner = GetWindowHandle(*this);
    form.title = L"导出EPUB";
    form.fields = {{L"书名：", Wide(guessed.title), L""},
                   {L"作者：", Wide(guessed.author), L""},
                   {L"封面图片（PNG 或 JPEG，可以不选）：", L"", L"图片 (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg"}};
    std::vector<FormField> typed;
    if (!ShowFormDialog(form, &typed) || typed.size() != 3) return;
    BookDetails details{Utf16(typed[0].text), Utf16(typed[1].text), std::filesystem::path(typed[2].text)};
    const std::filesystem::path target = BookPathFor(file_);
    bool replace = false;
    if (PathExists(target)) {
        if (ShowMessageBox(L"“" + target.wstring() + L"”已经存在，要替换它吗？", BUTTONS_YES_NO) != ANSWER_YES) return;
        replace = true;
    }
    auto outcome = std::make_shared<BookOutcome>();
    job.Run({.work =
                 [this, details, target, replace, outcome](WorkContext& work) {
                     BookControl control;
                     control.stopRequested = [&work] { return work.StopRequested(); };
                     control.progress = [&work](int64_t done, int64_t total) {
                         work.Report({.bytes = done, .totalBytes = total});
                     };
                     *outcome = WriteEpubBook(source_, list_, ticked_, details, target, replace, control);
                 },
             .describe =
                 [](const WorkProgress& progress) {
                     return L"正在导出EPUB：" + MegabytesOf(progress.bytes) + L" / " + MegabytesOf(progress.totalBytes) +
                            L"（按 Esc 停止）";
                 },
             .first = {.totalBytes = source_.size},
             .finished =
                 [this, target, details, outcome](bool closing) {
                     if (closing) return;
                     switch (outcome->end) {
                     case BookOutcome::End::Written:
                         ShowMessageBox(L"已导出EPUB（" + NumberText(static_cast<int64_t>(outcome->contents.size())) +
                                            L"个目录项）到：" + target.wstring(),
                                        BUTTONS_OK);
                         break;
                     case BookOutcome::End::Stopped:
                         break;
                     case BookOutcome::End::SourceFailed:
                         ShowMessageBox(outcome->error != 0 ? L"无法读取“" + file_.wstring() + L"”：" + ReasonText(outcome->error)
                                                            : L"“" + file_.filename().wstring() +
                                                                  L"”在读取章节后改变了，请先重新读取。",
                                        BUTTONS_OK);
                         break;
                     case BookOutcome::End::CoverFailed:
                         ShowMessageBox(L"无法使用封面图片“" + details.cover.wstring() + L"”：" +
                                            (outcome->error != 0 ? ReasonText(outcome->error)
                                                                 : std::wstring(L"它不是 PNG 或 JPEG 图片。")),
                                        BUTTONS_OK);
                         break;
                     case BookOutcome::End::TargetFailed:
                         ShowMessageBox(L"无法写入“" + target.wstring() + L"”" +
                                            (outcome->error != 0 ? L"：" + ReasonText(outcome->error) : std::wstring(L"。")),
                                        BUTTONS_OK);
                         break;
                     }
                 }});
}
