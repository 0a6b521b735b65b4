/*
 * Edits a list of text-cleaning rules and the choices around them (layout, output encoding,
 * Chinese conversion, writing unrepresentable characters as "?"), keeps all of them in the app
 * settings, and previews or cleans one chosen file as a background job. Every edit to the rules
 * goes through RulesChanged, which clears the change counts and saves the list. Request gathers
 * the window's state into a CleanRequest, and SavedCleanRequest builds the same kind of request
 * from the settings alone. Run hands a request to the job; its finished callback fills in the
 * change counts and the preview, and may run the request again with question marks allowed. The
 * free functions turn a request and its outcome into the preview and the message shown at the end.
 */
#include "app/CleanWindow.h"

#include "app/LeftoverQuestions.h"
#include "app/TextMessages.h"
#include "runtime/FileEncoding.h"
#include "runtime/Leftovers.h"
#include "runtime/ScopedWin32.h"
#include "runtime/Split.h"
#include "runtime/Transcode.h"
#include "runtime/WideText.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <stdexcept>

namespace {

// The window's title, default place and minimum size; its place is stored in the settings'
// cleanWindowPlace.
constexpr ToolWindowShape kShape{.title = L"文本整理",
                                 .defaultPlace = {100, 70, 760, 600},
                                 .minWidth = 640,
                                 .minHeight = 520,
                                 .place = &AppSettings::cleanWindowPlace};
// A rule file is a few kilobytes; anything past this is no rule file.
constexpr int64_t kLargestRuleFile = int64_t{1} << 20;

// The rule list's columns, in the order SetColumns gives them in Definition; Cell switches on
// these values.
enum Column { kKind, kFind, kWith, kChanges };

// The output encodings in menu order. OnOutputClick gives index 0 its own label, so Unchanged must
// stay first.
constexpr OutputEncoding kOutputs[] = {OutputEncoding::Unchanged, OutputEncoding::Gbk, OutputEncoding::Utf8,
                                       OutputEncoding::Utf8WithBom, OutputEncoding::Utf16LeWithBom};
// The conversions in menu order, each with its caption. None must stay first: when the
// dictionaries cannot be loaded, ChooseFromMenu greys every item after index 0.
constexpr std::pair<ChineseConversion, const wchar_t*> kConversions[] = {
    {ChineseConversion::None, L"不转换"},
    {ChineseConversion::SimplifiedToTraditional, L"简体→繁体"},
    {ChineseConversion::TraditionalToSimplified, L"繁体→简体"},
    {ChineseConversion::SimplifiedToTaiwan, L"简体→台湾正体（含用语）"},
    {ChineseConversion::SimplifiedToHongKong, L"简体→香港繁体"},
    {ChineseConversion::TaiwanToSimplified, L"台湾正体→简体"},
    {ChineseConversion::HongKongToSimplified, L"香港繁体→简体"},
};
// Menu item ids start at 1. A dismissed menu, and the greyed note item (id 0), can then never be
// taken for the first choice.
constexpr UINT kMenuFirst = 1;

// Falls back to the name of None for any value not in kConversions.
std::wstring ConversionName(ChineseConversion kind) {
    for (const auto& [k, name] : kConversions)
        if (k == kind) return name;
    return L"不转换";
}

// Writes the character itself, quoted, followed by its code point. Above U+FFFF it becomes a
// surrogate pair: U+1F600 gives 0xF600 after subtracting 0x10000, so the high unit is 0xD800+0x3D
// = D83D and the low unit is 0xDC00+0x200 = DE00. A lone surrogate code point is left out, so only
// its code shows between the quotes.
std::wstring CharacterText(char32_t c) {
    std::wstring text;
    if (c >= 0x10000 && c <= 0x10FFFF) {
        text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else if (c < 0xD800 || c > 0xDFFF) {
        text += static_cast<wchar_t>(c);
    }
    wchar_t code[16];
    std::swprintf(code, 16, L"U+%04X", static_cast<unsigned>(c));
    return L"“" + text + L"”（" + code + L"）";
}

// A line of the file for the preview: at most 60 characters of it.
std::wstring Shown(const std::u16string& line) {
    // The limit counts UTF-16 code units, not visible characters. The ellipsis is added only when
    // something was cut off.
    std::wstring text = Wide(line.substr(0, 60));
    if (line.size() > 60) text += L"…";
    return text;
}

// One block per cleaning step: its title and total number of changes, then each sample line before
// and after. A deleted line is shown as such rather than as an empty line.
void AppendStep(std::wstring& text, const std::wstring& title, const CleanStep& step) {
    text += title + L"：" + NumberText(step.changes) + L"处改动\r\n";
    for (const CleanSample& sample : step.samples) {
        text += L"    第" + NumberText(sample.line) + L"行  " + Shown(sample.before) + L"\r\n";
        text += sample.deleted ? std::wstring(L"      → （整行删除）\r\n") : L"      → " + Shown(sample.after) + L"\r\n";
    }
}

std::wstring OutputName(OutputEncoding output) { return Wide(OutputEncodingName(output)); }

// With Unchanged, the target is the encoding detected in the file, so the message names that
// encoding rather than "unchanged".
std::wstring TargetName(const CleanRequest& request, const CleanOutcome& outcome) {
    return request.output == OutputEncoding::Unchanged ? EncodingText(outcome.detected) : OutputName(request.output);
}

// faults holds only a sample, while faultCount is the full total. With 12 faults and 5 samples,
// five places are listed and "等" is added after them. Undecodable bytes are reported by line only.
std::wstring FaultsText(const CleanRequest& request, const CleanOutcome& outcome) {
    std::wstring text = NumberText(outcome.faultCount) + L"个字符无法用" + TargetName(request, outcome) + L"表示或无法读出：";
    for (size_t i = 0; i < outcome.faults.size(); ++i) {
        const CharacterFault& f = outcome.faults[i];
        text += (i ? L"、" : L"") + std::wstring(L"第") + NumberText(f.line) + L"行" +
                (f.undecodable ? std::wstring(L"无法识别的字节") : CharacterText(f.character));
    }
    if (outcome.faultCount > static_cast<int64_t>(outcome.faults.size())) text += L"等";
    return text;
}

// The same sampling as FaultsText: runs is a sample and runCount the total, which is added after
// an ellipsis when it is larger.
std::wstring RunsText(const CleanOutcome& outcome) {
    std::wstring text = L"混合编码：";
    for (size_t i = 0; i < outcome.runs.size(); ++i)
        text += (i ? L"，" : L"") + std::wstring(L"第") + NumberText(outcome.runs[i].firstLine) + L"行起" +
                EncodingText(outcome.runs[i].encoding);
    if (outcome.runCount > static_cast<int64_t>(outcome.runs.size())) text += L"……共" + NumberText(outcome.runCount) + L"段";
    return text + L"。每段按自己的编码读出。\r\n";
}

// Rules are numbered from 1 in messages, so index 0 reads as 第1条. An index past the list, such as
// a failedRule that names no rule, gives the bare word "规则".
std::wstring RuleName(const CleanRequest& request, size_t index) {
    if (index >= request.rules.size()) return L"规则";
    return L"第" + NumberText(static_cast<int64_t>(index + 1)) + L"条规则“" + Wide(RuleLine(request.rules[index])) + L"”";
}

// Reads a rule file whole into bytes. Success returns an empty string with error untouched. A
// failure from the system also returns an empty string but sets error, while a file that is too
// large or shrinks during reading returns a message. Callers must check both results.
std::u16string ReadSmallFile(const std::filesystem::path& path, std::string* bytes, SystemError* error) {
    InputFile input;
    if (!input.Open(path)) {
        *error = input.error();
        return u"";
    }
    // Checked before allocating, so a file that is not a rule file cannot make the buffer large.
    // Here error is left as it was.
    if (input.Size() > kLargestRuleFile) return u"文件太大，不是规则文件";
    bytes->assign(static_cast<size_t>(input.Size()), '\0');
    size_t filled = 0;
    while (filled < bytes->size()) {
        const int64_t got = input.Read(bytes->data() + filled, static_cast<int64_t>(bytes->size() - filled));
        // A read of 0 bytes before the buffer is full means the file got shorter after its size
        // was taken. A negative result is a read error, reported only through error.
        if (got <= 0) {
            *error = input.error();
            return got < 0 ? u"" : u"文件在读取时变短了";
        }
        filled += static_cast<size_t>(got);
    }
    return u"";
}

}  // namespace

// A copy next to the original, with "（整理）" added before the extension: "书.txt" becomes "书（整理）.txt"
// in the same folder.
std::filesystem::path CleanedCopyName(const std::filesystem::path& file) {
    std::u16string name = file.stem().u16string();
    name += u"（整理）";
    name += file.extension().u16string();
    return file.parent_path() / std::filesystem::path(name);
}

// The preview report: file and detected encoding, mixed-encoding runs, each enabled rule's
// changes, the conversion and layout steps when chosen, the output encoding and any
// unrepresentable characters.
std::wstring CleanPreviewText(const CleanRequest& request, const CleanOutcome& outcome) {
    std::wstring text = L"文件：" + request.path.filename().wstring() + L"，" + EncodingText(outcome.detected) + L"，" +
                        NumberText(outcome.linesRead) + L"行。\r\n";
    if (outcome.mixed) text += RunsText(outcome);
    // Bounded by both lists, so an outcome from fewer or more rules than the request holds cannot
    // index past either.
    for (size_t i = 0; i < outcome.rules.size() && i < request.rules.size(); ++i) {
        if (!request.rules[i].enabled) continue;
        AppendStep(text, RuleName(request, i), outcome.rules[i]);
    }
    if (request.chinese != ChineseConversion::None) AppendStep(text, L"简繁转换（" + ConversionName(request.chinese) + L"）", outcome.chinese);
    if (request.layout.enabled) AppendStep(text, L"排版", outcome.layout);
    text += L"输出编码：" + TargetName(request, outcome) + L"。";
    if (outcome.faultCount > 0) {
        text += L"\r\n" + FaultsText(request, outcome) +
                (request.questionMarks ? L"。将写成“?”。" : L"。整理时会停下（可勾选“写成 ?”）。");
    }
    // Only outcomes that are not Previewed add the answer text. CleanAnswerText calls back into
    // this function for Previewed, so this condition is what keeps the two from calling each other
    // without end.
    if (outcome.status != CleanOutcome::Status::Previewed) text += L"\r\n\r\n" + CleanAnswerText(request, outcome);
    return text;
}

// The message for a finished job, chosen by outcome status. Statuses that leave the file unchanged
// end with the kept suffix and the path.
std::wstring CleanAnswerText(const CleanRequest& request, const CleanOutcome& outcome) {
    using Status = CleanOutcome::Status;
    const std::wstring path = request.path.wstring();
    const std::wstring kept = L"，文件保持原样：" + path;
    switch (outcome.status) {
    case Status::Done: {
        // The result is named by the saveAs path when the cleaned text went to a copy, and by the
        // original path otherwise.
        std::wstring text = L"整理完毕：" + (request.saveAs.empty() ? path : request.saveAs.wstring());
        if (outcome.faultCount > 0) text += L"\r\n" + NumberText(outcome.faultCount) + L"个字符写成了“?”。";
        if (outcome.previousDeleted) text += L"\r\n整理前的文件未能放入回收站，已被删除。";
        if (!outcome.movedTo.empty()) text += L"\r\n整理前的文件仍保留在：" + outcome.movedTo.wstring();
        return text;
    }
    case Status::Previewed:
        return CleanPreviewText(request, outcome);
    case Status::NothingChanged:
        return L"没有需要改动的地方，文件未改动：" + path;
    case Status::Unreadable:
        return L"无法读取此文件：" + path + L"\r\n" + ReasonText(outcome.error);
    case Status::NotText:
        return L"此文件含有零字节，不是文本文件，因此不能整理。";
    case Status::Unrepresentable:
        return FaultsText(request, outcome) + L"。\r\n已停止" + kept;
    case Status::RegexGaveUp:
        return RuleName(request, outcome.failedRule) + L"在第" + NumberText(outcome.failedLine) +
               L"行回溯过多，已停止（请改写这个正则表达式）" + kept;
    case Status::RegexFailed:
        return RuleName(request, outcome.failedRule) + L"的替换文字有误：" + Wide(outcome.message) + kept;
    case Status::BadRule:
        return RuleName(request, outcome.failedRule) + L"不能使用：" + Wide(outcome.message) + kept;
    case Status::NoConverter:
        return Wide(outcome.message) + kept;
    case Status::Refused:
        return L"无法写入文件（可能是只读文件或正被其他程序使用），文件保持原样：" + path;
    case Status::Busy:
        return L"文件正被另一个程序修改，没有整理" + kept;
    case Status::WriteFailed:
        return L"无法写入新的文本" + kept + L"\r\n" + ReasonText(outcome.error);
    case Status::OriginalMoved:
        return L"整理未能完成。原文件完好，现在的名字是：" + outcome.movedTo.wstring() + L"\r\n" + ReasonText(outcome.error);
    case Status::Stopped:
        return L"整理已停止" + kept;
    }
    return {};
}

// The button list and the rule list go to ToolWindow with the window's shape. Each button is wired
// to its handler below.
CleanWindow::CleanWindow(PageContext& pageContext)
    : ToolWindow(pageContext, kShape,
                 {&选择文件按钮, &添加按钮, &修改按钮, &删除按钮, &上移按钮, &导入按钮, &导出按钮, &默认规则按钮,
                  &输出编码按钮, &简繁按钮, &预览按钮, &整理按钮, &另存按钮},
                 规则列表) {
    选择文件按钮.onClick = [this] { OnChooseFileClick(); };
    添加按钮.onClick = [this] { OnAddClick(); };
    修改按钮.onClick = [this] { OnChangeClick(); };
    删除按钮.onClick = [this] { OnRemoveClick(); };
    上移按钮.onClick = [this] { OnUpClick(); };
    导入按钮.onClick = [this] { OnImportClick(); };
    导出按钮.onClick = [this] { OnExportClick(); };
    默认规则按钮.onClick = [this] { OnDefaultsClick(); };
    输出编码按钮.onClick = [this] { OnOutputClick(); };
    简繁按钮.onClick = [this] { OnChineseClick(); };
    预览按钮.onClick = [this] { OnPreviewClick(); };
    整理按钮.onClick = [this] { OnApplyClick(); };
    另存按钮.onClick = [this] { OnSaveAsClick(); };
    // Ticking or unticking any of the four boxes saves the choices at once, not only when a job
    // runs.
    for (CheckBox* box : {&排版选择框, &空行选择框, &换行选择框, &问号选择框}) box->onClick = [this] { RememberChoices(); };
    // The list holds no text of its own: it asks Cell for each cell and checks a row's box from
    // the rule's enabled flag. A row past the rules shows unchecked.
    规则列表.textOf = [this](size_t row, int column) { return Cell(row, column); };
    规则列表.checkedOf = [this](size_t row) { return row < rules_.size() && rules_[row].enabled; };
    规则列表.onToggle = [this](const std::vector<size_t>& rows) { Toggle(rows); };
    规则列表.onActivate = [this](size_t row) { ShowRule(row); };
}

// A one-line summary of the saved choices: how many rules are ticked, whether layout is on, the
// conversion and the output encoding.
std::wstring CleanChoicesText(const CleanRequest& request) {
    const int64_t ticked =
        std::count_if(request.rules.begin(), request.rules.end(), [](const CleanRule& rule) { return rule.enabled; });
    std::wstring text = NumberText(ticked) + L"条规则";
    if (request.layout.enabled) text += L"，排版";
    if (request.chinese != ChineseConversion::None) text += L"，简繁：" + ConversionName(request.chinese);
    text += L"，输出编码：" + OutputName(request.output);
    return text;
}

// The request the settings alone describe, with no window. It is used where cleaning runs without
// this window open.
CleanRequest SavedCleanRequest(const AppSettings& settings) {
    CleanRequest request;
    request.rules = DefaultCleanRules();
    // An empty setting means no list was ever saved, so the defaults stand. RulesChanged never
    // saves an empty string for this reason.
    if (!settings.cleanRules.empty()) {
        const RuleFileContent read = ReadRuleText(Utf16(settings.cleanRules));
        // A damaged setting gives the default list.
        if (read.errors.empty()) request.rules = read.rules;
    }
    // Stored integers outside the enum's range, from 0 through the last listed value, fall back to
    // Unchanged or None instead of being cast blindly.
    request.output = settings.cleanOutput >= 0 && settings.cleanOutput <= static_cast<int>(OutputEncoding::Utf16LeWithBom)
                         ? static_cast<OutputEncoding>(settings.cleanOutput)
                         : OutputEncoding::Unchanged;
    request.chinese =
        settings.cleanChinese >= 0 && settings.cleanChinese <= static_cast<int>(ChineseConversion::HongKongToSimplified)
            ? static_cast<ChineseConversion>(settings.cleanChinese)
            : ChineseConversion::None;
    request.layout = {.enabled = settings.cleanLayout,
                      .keepOneBlankLine = settings.cleanKeepOneBlankLine,
                      .crlf = settings.cleanCrlf};
    request.questionMarks = settings.cleanQuestionMarks;
    // Whether the file as it was before cleaning is sent to the recycle bin or deleted follows the
    // shared replace setting.
    request.previousVersion = settings.recycleBeforeReplace ? PreviousVersion::Recycled : PreviousVersion::Deleted;
    return request;
}

// Loads the saved rules and choices into the window before it is built. Each change count starts
// at -1, which Cell shows as blank.
WindowDefinition CleanWindow::Definition() {
    const AppSettings& settings = context.Settings();
    const CleanRequest saved = SavedCleanRequest(settings);
    rules_ = saved.rules;
    changes_.assign(rules_.size(), -1);
    output_ = saved.output;
    chinese_ = saved.chinese;
    // The callback given to ToolDefinition sets up the columns and row count, shows the saved
    // choices and file, and lays the controls out. The places listed below are replaced by Layout.
    WindowDefinition definition = ToolDefinition([this] {
        规则列表.SetColumns({{L"种类", 48}, {L"查找 / 删除含有", 260}, {L"替换为", 180}, {L"改动", 60, Align::Right}});
        规则列表.SetRowCount(rules_.size());
        ShowChoices();
        ShowFile();
        Layout();
    });
    // clang-format off
    definition.controls = {
        {.control = &文件标签, .name = L"文件标签", .place = {kMargin, 34, 620, 20}, .textColor = 0x804000},
        {.control = &选择文件按钮, .name = L"选择文件按钮", .place = {650, 32, 90, 24}, .text = L"选择文本…"},
        {.control = &规则列表, .name = L"规则列表", .place = {kMargin, 60, 740, 170}},
        {.control = &规则说明标签, .name = L"规则说明标签", .place = {kMargin, 234, 740, 16},
         .text = L"一行一条：替换 查找 => 替换为；删行 文字；正则 表达式 => 替换为（$1 为第1组）；行首 ! 表示不用"},
        {.control = &规则编辑框, .name = L"规则编辑框", .place = {kMargin, 252, 740, 22}},
        {.control = &添加按钮, .name = L"添加按钮", .place = {kMargin, 278, 60, 24}, .text = L"添加"},
        {.control = &修改按钮, .name = L"修改按钮", .place = {76, 278, 60, 24}, .text = L"修改"},
        {.control = &删除按钮, .name = L"删除按钮", .place = {142, 278, 60, 24}, .text = L"删除"},
        {.control = &上移按钮, .name = L"上移按钮", .place = {208, 278, 60, 24}, .text = L"上移"},
        {.control = &导入按钮, .name = L"导入按钮", .place = {300, 278, 70, 24}, .text = L"导入…"},
        {.control = &导出按钮, .name = L"导出按钮", .place = {376, 278, 70, 24}, .text = L"导出…"},
        {.control = &默认规则按钮, .name = L"默认规则按钮", .place = {452, 278, 80, 24}, .text = L"默认规则"},
        {.control = &排版选择框, .name = L"排版选择框", .place = {kMargin, 310, 330, 18},
         .text = L"一键排版（段首两个全角空格，标题前后空一行）"},
        {.control = &空行选择框, .name = L"空行选择框", .place = {350, 310, 150, 18}, .text = L"段间保留一个空行"},
        {.control = &换行选择框, .name = L"换行选择框", .place = {510, 310, 150, 18}, .text = L"换行用 CR LF"},
        {.control = &输出编码按钮, .name = L"输出编码按钮", .place = {kMargin, 334, 180, 24}, .text = L"输出编码：不变"},
        {.control = &简繁按钮, .name = L"简繁按钮", .place = {196, 334, 200, 24}, .text = L"简繁：不转换"},
        {.control = &问号选择框, .name = L"问号选择框", .place = {404, 337, 300, 18},
         .text = L"无法表示的字符写成 ?（否则停下）"},
        {.control = &预览编辑框, .name = L"预览编辑框", .place = {kMargin, 364, 740, 160}, .multiline = true},
        {.control = &预览按钮, .name = L"预览按钮", .place = {kMargin, 530, 90, 28}, .text = L"预览"},
        {.control = &整理按钮, .name = L"整理按钮", .place = {520, 530, 110, 28}, .text = L"整理原文件"},
        {.control = &另存按钮, .name = L"另存按钮", .place = {640, 530, 110, 28}, .text = L"另存为新文件"},
        {.control = &通用对话框, .name = L"通用对话框"},
    };
    // clang-format on
    return definition;
}

// Lays out the controls for the current client size. The list and the preview stretch; every other
// row has a fixed height.
void CleanWindow::Layout() {
    const std::optional<SIZE> client = ClientSize();
    if (!client) return;
    const int width = client->cx;
    const int height = client->cy;
    const int inner = std::max(width - 2 * kMargin, 200);
    const int top = kCaptionHeight + 6;
    const int bottom = height - kStatusHeight - 8;
    const int actions = bottom - 28;
    // The list and the preview share what the fixed rows leave: the list two fifths of it.
    const int free = std::max(actions - 6 - (top + 28) - 130, 120);
    const int listHeight = free * 2 / 5;
    文件标签.MoveTo({kMargin, top + 4, inner - 100, 20});
    选择文件按钮.MoveTo({kMargin + inner - 90, top, 90, 24});
    int y = top + 28;
    规则列表.MoveTo({kMargin, y, inner, listHeight});
    y += listHeight + 4;
    规则说明标签.MoveTo({kMargin, y, inner, 16});
    规则编辑框.MoveTo({kMargin, y + 18, inner, 22});
    y += 44;
    const std::pair<PictureButton*, int> buttons[] = {{&添加按钮, 60}, {&修改按钮, 60}, {&删除按钮, 60}, {&上移按钮, 60},
                                                      {&导入按钮, 70}, {&导出按钮, 70}, {&默认规则按钮, 80}};
    int x = kMargin;
    for (const auto& [button, w] : buttons) {
        button->MoveTo({x, y, w, 24});
        x += w + 6;
    }
    y += 30;
    排版选择框.MoveTo({kMargin, y, 330, 18});
    空行选择框.MoveTo({kMargin + 340, y, 150, 18});
    换行选择框.MoveTo({kMargin + 500, y, 150, 18});
    y += 24;
    输出编码按钮.MoveTo({kMargin, y, 180, 24});
    简繁按钮.MoveTo({kMargin + 186, y, 200, 24});
    问号选择框.MoveTo({kMargin + 394, y + 3, 300, 18});
    y += 30;
    // The preview takes everything down to 6 pixels above the action buttons, but never less than
    // 60 pixels.
    预览编辑框.MoveTo({kMargin, y, inner, std::max(actions - 6 - y, 60)});
    预览按钮.MoveTo({kMargin, actions, 90, 28});
    整理按钮.MoveTo({kMargin + inner - 226, actions, 110, 28});
    另存按钮.MoveTo({kMargin + inner - 110, actions, 110, 28});
    // The whole client area is repainted, since the skin draws the background behind the moved
    // controls.
    InvalidateRect(Handle(), nullptr, FALSE);
}

// Puts the saved checkbox states and the current encoding and conversion on the controls. The two
// buttons show the choice in their captions.
void CleanWindow::ShowChoices() {
    const AppSettings& settings = context.Settings();
    排版选择框.SetChecked(settings.cleanLayout);
    空行选择框.SetChecked(settings.cleanKeepOneBlankLine);
    换行选择框.SetChecked(settings.cleanCrlf);
    问号选择框.SetChecked(settings.cleanQuestionMarks);
    输出编码按钮.SetCaption(L"输出编码：" + OutputName(output_));
    简繁按钮.SetCaption(L"简繁：" + ConversionName(chinese_));
}

// Saves the four boxes and the output encoding. The conversion is saved separately in
// OnChineseClick.
void CleanWindow::RememberChoices() {
    AppSettings& settings = context.Settings();
    settings.cleanLayout = 排版选择框.Checked();
    settings.cleanKeepOneBlankLine = 空行选择框.Checked();
    settings.cleanCrlf = 换行选择框.Checked();
    settings.cleanQuestionMarks = 问号选择框.Checked();
    settings.cleanOutput = static_cast<int>(output_);
    context.RememberSettings();
}

void CleanWindow::ShowFile() {
    文件标签.SetCaption(file_.empty() ? std::wstring(L"还没有选择文本：请按“选择文本…”，或先在“文本替换”页打开一个文本。")
                                      : L"文本：" + file_.wstring());
}

// Loads the window on first use, with owner as its owner, then brings it forward, restoring it if
// it is minimised.
void CleanWindow::Open(const std::filesystem::path& file, HWND owner) {
    if (!IsLoaded() && !LoadWindow(*this, owner)) return;
    const HWND h = GetWindowHandle(*this);
    if (IsIconic(h)) ShowWindow(h, SW_RESTORE);
    SetForegroundWindow(h);
    // While a job runs, the file is left as it is, so the label and preview keep matching the file
    // being worked on. An empty path keeps the current file.
    if (!file.empty() && !job.Running()) {
        file_ = file;
        预览编辑框.SetText(std::wstring());
        ShowFile();
    }
}

// Takes the rules and choices from the controls as they are now, not from the settings. The
// preview and the cleaning therefore follow the boxes even before anything is saved.
CleanRequest CleanWindow::Request() const {
    CleanRequest request;
    request.path = file_;
    request.rules = rules_;
    request.chinese = chinese_;
    request.layout = {.enabled = 排版选择框.Checked(), .keepOneBlankLine = 空行选择框.Checked(), .crlf = 换行选择框.Checked()};
    request.output = output_;
    request.questionMarks = 问号选择框.Checked();
    request.previousVersion =
        context.Settings().recycleBeforeReplace ? PreviousVersion::Recycled : PreviousVersion::Deleted;
    return request;
}

// Text for one cell. A row past the rules, or an unknown column, gives an empty cell.
std::wstring CleanWindow::Cell(size_t row, int column) const {
    if (row >= rules_.size()) return {};
    const CleanRule& rule = rules_[row];
    switch (column) {
    case kKind:
        return Wide(RuleKindName(rule.kind));
    case kFind:
        return Wide(rule.find);
    case kWith:
        // A delete-line rule has no replacement, so the cell says the whole line is deleted.
        return rule.kind == CleanRule::Kind::DeleteLine ? std::wstring(L"（删除整行）") : Wide(rule.with);
    case kChanges:
        // A count of -1 means the rules have changed since the last job, so the cell stays blank
        // rather than showing a stale number.
        return row < changes_.size() && changes_[row] >= 0 ? NumberText(changes_[row]) : std::wstring();
    default:
        return {};
    }
}

// Must follow every change to rules_: it clears the old counts, resizes and redraws the list, and
// saves the rules as text.
void CleanWindow::RulesChanged() {
    changes_.assign(rules_.size(), -1);
    规则列表.SetRowCount(rules_.size());
    规则列表.Refresh();
    // Never empty, so that an emptied list is not taken for one never set.
    context.Settings().cleanRules = L"# " + NumberText(static_cast<int64_t>(rules_.size())) + L"\r\n" + Wide(RuleText(rules_));
    context.RememberSettings();
}

// Ignored while a job runs, because the job's finished callback matches its counts to rows by
// index. Rows past the end are skipped.
void CleanWindow::Toggle(const std::vector<size_t>& rows) {
    if (job.Running()) return;
    for (const size_t row : rows)
        if (row < rules_.size()) rules_[row].enabled = !rules_[row].enabled;
    RulesChanged();
}

// Double-clicking a row puts its rule in the box, where it can be edited and then written back
// with 修改.
void CleanWindow::ShowRule(size_t row) {
    if (row < rules_.size()) 规则编辑框.SetText(Wide(RuleLine(rules_[row])));
}

namespace {

// The rule typed in the box, or none after saying what is wrong with it.
std::optional<CleanRule> TypedRule(const EditBox& box) {
    // Parses the box's text into one rule. An empty box gets an example rule in its message; a
    // parse failure gets the parser's own message.
    CleanRule rule;
    std::u16string message;
    const std::wstring typed = box.Text();
    if (typed.empty()) {
        ShowMessageBox(L"请在规则框中写一条规则，例如：删行 本章未完", BUTTONS_OK);
        return std::nullopt;
    }
    if (!ParseRuleLine(Utf16(typed), &rule, &message)) {
        ShowMessageBox(L"这条规则写得不对：" + Wide(message), BUTTONS_OK);
        return std::nullopt;
    }
    return rule;
}

}  // namespace

// Appends the typed rule at the end and selects it. A rule that fails to parse changes nothing.
void CleanWindow::OnAddClick() {
    const std::optional<CleanRule> rule = TypedRule(规则编辑框);
    if (!rule) return;
    rules_.push_back(*rule);
    RulesChanged();
    规则列表.SelectRow(rules_.size() - 1);
}

// Replaces exactly one selected rule. With no selection or several rows selected, the user is told
// how to pick one, and the rule box is not read.
void CleanWindow::OnChangeClick() {
    const std::vector<size_t> selected = 规则列表.SelectedRows();
    if (selected.size() != 1) {
        ShowMessageBox(L"请先在列表中选中要修改的一条规则（双击它，它就出现在规则框中）。", BUTTONS_OK);
        return;
    }
    const std::optional<CleanRule> rule = TypedRule(规则编辑框);
    if (!rule) return;
    rules_[selected[0]] = *rule;
    RulesChanged();
}

void CleanWindow::OnRemoveClick() {
    std::vector<size_t> selected = 规则列表.SelectedRows();
    if (selected.empty()) {
        ShowMessageBox(L"请先在列表中选中要删除的规则。", BUTTONS_OK);
        return;
    }
    // Rows are erased from the highest down, so each erase leaves the lower indexes valid: with
    // rows 1 and 3 selected, rule 3 goes first and rule 1 is still rule 1.
    std::sort(selected.rbegin(), selected.rend());
    for (const size_t row : selected)
        if (row < rules_.size()) rules_.erase(rules_.begin() + static_cast<ptrdiff_t>(row));
    RulesChanged();
}

// Moves the one selected rule up a place. The top row, several rows or a stale row do nothing. The
// selection follows the rule to its new row.
void CleanWindow::OnUpClick() {
    const std::vector<size_t> selected = 规则列表.SelectedRows();
    if (selected.size() != 1 || selected[0] == 0 || selected[0] >= rules_.size()) return;
    std::swap(rules_[selected[0]], rules_[selected[0] - 1]);
    RulesChanged();
    规则列表.SelectRow(selected[0] - 1);
}

// Replaces the whole list only after the user agrees.
void CleanWindow::OnDefaultsClick() {
    if (ShowMessageBox(L"用默认规则替换现在的规则列表吗？", BUTTONS_YES_NO) != ANSWER_YES) return;
    rules_ = DefaultCleanRules();
    RulesChanged();
}

// The list is replaced only when the whole file parses. On any error nothing is imported, and up
// to 10 errors are listed, with the total after them.
void CleanWindow::OnImportClick() {
    通用对话框.SetFilter(L"规则文件 (*.txt)|*.txt|所有文件|*.*");
    if (!ShowOpenDialog(通用对话框)) return;
    const std::filesystem::path path(通用对话框.FileName());
    std::string bytes;
    SystemError error = 0;
    const std::u16string problem = ReadSmallFile(path, &bytes, &error);
    // A message from ReadSmallFile is shown as it is; otherwise the system reason for error is
    // shown.
    if (!problem.empty() || error != 0) {
        ShowMessageBox(L"无法读取规则文件：" + path.wstring() + L"\r\n" + (problem.empty() ? ReasonText(error) : Wide(problem)),
                       BUTTONS_OK);
        return;
    }
    const RuleFileContent read = ReadRuleFile(bytes);
    if (!read.errors.empty()) {
        std::wstring text = L"规则文件有错，没有导入：" + path.wstring();
        for (size_t i = 0; i < read.errors.size() && i < 10; ++i)
            text += L"\r\n第" + NumberText(read.errors[i].line) + L"行：" + Wide(read.errors[i].message);
        if (read.errors.size() > 10) text += L"\r\n……共" + NumberText(static_cast<int64_t>(read.errors.size())) + L"处错误";
        ShowMessageBox(text, BUTTONS_OK);
        return;
    }
    rules_ = read.rules;
    RulesChanged();
    ShowMessageBox(L"已导入" + NumberText(static_cast<int64_t>(rules_.size())) + L"条规则。", BUTTONS_OK);
}

// Writes the rules to a fixed file name in the folder the user picks, asking before replacing a
// file already there.
void CleanWindow::OnExportClick() {
    const std::wstring folder = BrowseForFolder(L"选择导出规则文件的文件夹");
    if (folder.empty()) return;
    const std::filesystem::path target = PathInFolder(folder, u"净化规则.txt");
    if (PathExists(target) &&
        ShowMessageBox(L"“" + target.wstring() + L"”已经存在，要替换它吗？", BUTTONS_YES_NO) != ANSWER_YES)
        return;
    const std::string bytes = WriteRuleFile(rules_);
    OutputFile output;
    // Written whole under a temporary name and then renamed: an old rule file is never left half-written.
    if (!output.CreateInPlaceOf(target) || !output.Write(bytes.data(), static_cast<int64_t>(bytes.size())) ||
        !output.Flush() || !output.Finish()) {
        ShowMessageBox(L"无法写入“" + target.wstring() + L"”：" + ReasonText(output.error()), BUTTONS_OK);
        return;
    }
    ShowMessageBox(L"规则已导出到：" + target.wstring(), BUTTONS_OK);
}

// Choosing a file clears the preview, since it belonged to the previous file.
void CleanWindow::OnChooseFileClick() {
    通用对话框.SetFilter(L"文本文件|*.txt|所有文件|*.*");
    if (!ShowOpenDialog(通用对话框)) return;
    file_ = std::filesystem::path(通用对话框.FileName());
    预览编辑框.SetText(std::wstring());
    ShowFile();
}

namespace {

// A menu of items from kMenuFirst on, the chosen one checked, dropped below button; the index chosen.
std::optional<size_t> ChooseFromMenu(Control& button, HWND owner, const std::vector<std::wstring>& items, size_t checked,
                                     bool greyed, const std::wstring& note) {
    // The optional note comes first as a greyed item with id 0, followed by a separator.
    OwnedMenu menu(CreatePopupMenu());
    if (!note.empty()) {
        AppendMenuW(menu.Get(), MF_STRING | MF_GRAYED, 0, note.c_str());
        AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // With greyed set, every item after the first is greyed, leaving only index 0 to choose.
        const UINT flags = MF_STRING | (i == checked ? MF_CHECKED : 0) | (greyed && i > 0 ? MF_GRAYED : 0);
        AppendMenuW(menu.Get(), flags, kMenuFirst + static_cast<UINT>(i), items[i].c_str());
    }
    RECT anchor{};
    GetWindowRect(button.Handle(), &anchor);
    const UINT command = ShowPopupMenu(menu.Get(), owner, anchor);
    // A dismissed menu, the note item, or any id outside the items gives no choice.
    if (command < kMenuFirst || command >= kMenuFirst + items.size()) return std::nullopt;
    return command - kMenuFirst;
}

}  // namespace

// The menu checks the current encoding; the first item is checked when the current one is not
// listed. A choice updates the caption and is saved at once.
void CleanWindow::OnOutputClick() {
    std::vector<std::wstring> items;
    size_t checked = 0;
    for (size_t i = 0; i < std::size(kOutputs); ++i) {
        items.push_back(i == 0 ? std::wstring(L"不变（保持原编码）") : OutputName(kOutputs[i]));
        if (kOutputs[i] == output_) checked = i;
    }
    const std::optional<size_t> chosen = ChooseFromMenu(输出编码按钮, GetWindowHandle(*this), items, checked, false, {});
    if (!chosen) return;
    output_ = kOutputs[*chosen];
    ShowChoices();
    RememberChoices();
}

void CleanWindow::OnChineseClick() {
    // Whether the conversion can be made at all: its dictionaries are asked for once.
    std::wstring unavailable;
    try {
        // Building one converter is a test of whether the dictionaries can be loaded. The
        // converter itself is discarded.
        MakeChineseConverter(ChineseConversion::SimplifiedToTraditional);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        // The exception text is read as UTF-8 bytes and becomes the greyed note at the top of the
        // menu.
        unavailable = Wide(DecodeText(reinterpret_cast<const unsigned char*>(what.data()), what.size(), TextEncoding::Utf8));
    }
    std::vector<std::wstring> items;
    size_t checked = 0;
    for (size_t i = 0; i < std::size(kConversions); ++i) {
        items.push_back(kConversions[i].second);
        if (kConversions[i].first == chinese_) checked = i;
    }
    const std::optional<size_t> chosen =
        ChooseFromMenu(简繁按钮, GetWindowHandle(*this), items, checked, !unavailable.empty(), unavailable);
    if (!chosen) return;
    chinese_ = kConversions[*chosen].first;
    // The conversion is saved here rather than in RememberChoices, which does not store it.
    context.Settings().cleanChinese = static_cast<int>(chinese_);
    context.RememberSettings();
    ShowChoices();
}

// Runs a preview or a clean of request as the window's job. On the worker thread, progress is
// reported in bytes, and a requested stop makes the progress callback return false.
void CleanWindow::Run(CleanRequest request, bool preview) {
    auto outcome = std::make_shared<CleanOutcome>();
    // 排版's headings are the chapters as the 章节目录 window has them for this file.
    const std::shared_ptr<const HeadingRules> headings = context.HeadingRulesFor(request.path);
    request.headings = headings.get();
    job.Run({.work =
                 [request, outcome, preview, headings](WorkContext& work) {
                     const CleanProgress progress = [&work](int64_t done, int64_t total) {
                         work.Report({.bytes = done, .totalBytes = total});
                         return !work.StopRequested();
                     };
                     *outcome = preview ? PreviewCleaning(request, progress) : CleanFile(request, progress);
                 },
             .describe =
                 [preview](const WorkProgress& progress) {
                     return std::wstring(preview ? L"正在预览：" : L"正在整理：") + MegabytesOf(progress.bytes) + L"/" +
                            MegabytesOf(progress.totalBytes) + L" MB，按Esc停止";
                 },
             .finished =
                 [this, request, outcome, preview](bool closing) {
                     // When the window is closing, the outcome is dropped without touching any
                     // control.
                     if (closing) return;
                     // Bounded by both lists. If the rules changed while the job ran, only rows
                     // that still exist get a count.
                     for (size_t i = 0; i < outcome->rules.size() && i < changes_.size(); ++i)
                         changes_[i] = outcome->rules[i].changes;
                     规则列表.Refresh();
                     // The preview box is filled for a preview, and also for a clean that stopped
                     // on unrepresentable characters, so the listed places stay visible.
                     if (preview || outcome->status == CleanOutcome::Status::Unrepresentable) {
                         预览编辑框.SetText(CleanPreviewText(request, *outcome));
                         InvalidateRect(预览编辑框.Handle(), nullptr, TRUE);
                     }
                     if (preview) return;
                     // The clean is offered again, this time writing the characters as "?", only
                     // if the user agrees. Otherwise the file stays as it was.
                     if (outcome->status == CleanOutcome::Status::Unrepresentable) {
                         // The user decides, knowing which characters and where.
                         if (ShowMessageBox(FaultsText(request, *outcome) + L"。\r\n文件没有改动。要把它们写成“?”继续整理吗？",
                                            BUTTONS_YES_NO) == ANSWER_YES) {
                             CleanRequest again = request;
                             again.questionMarks = true;
                             Run(again, false);
                         }
                         return;
                     }
                     // Any other outcome of a clean ends with its message: done, unchanged, or why
                     // it stopped.
                     ShowMessageBox(CleanAnswerText(request, *outcome), BUTTONS_OK);
                 }});
}

// Preview and both cleaning actions need a chosen file and say so otherwise.
void CleanWindow::OnPreviewClick() {
    if (file_.empty()) {
        ShowMessageBox(L"请先选择要整理的文本。", BUTTONS_OK);
        return;
    }
    Run(Request(), true);
}

void CleanWindow::OnApplyClick() {
    if (file_.empty()) {
        ShowMessageBox(L"请先选择要整理的文本。", BUTTONS_OK);
        return;
    }
    // Before the file is cleaned, whatever FindReplaceLeftovers finds for it is put to the user
    // through OfferLeftovers.
    OfferLeftovers(FindReplaceLeftovers(file_), L"\r\n");
    Run(Request(), false);
}

// Cleans into a copy next to the original, which is left as it is. An existing copy is replaced
// only if the user agrees.
void CleanWindow::OnSaveAsClick() {
    if (file_.empty()) {
        ShowMessageBox(L"请先选择要整理的文本。", BUTTONS_OK);
        return;
    }
    CleanRequest request = Request();
    request.saveAs = CleanedCopyName(file_);
    if (PathExists(request.saveAs) &&
        ShowMessageBox(L"“" + request.saveAs.wstring() + L"”已经存在，要替换它吗？", BUTTONS_YES_NO) != ANSWER_YES)
        return;
    Run(request, false);
}
