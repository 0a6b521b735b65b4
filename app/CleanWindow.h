#pragma once
// CleanWindow, "文本整理": a novel cleaned, laid out and converted in one pass. The user ticks the rules
// of the rule list (净化规则: find and replace, delete the lines holding a text, regular expressions),
// chooses 排版, the 简繁 conversion and the output encoding, looks at the preview (each step's count of
// changes and its first lines before and after, the characters the output cannot hold, a mixed file's
// parts), and applies it to the file in place (as 开始替换 does it) or writes it beside the file under
// another name. The rules and the choices are remembered.

#include "app/ToolWindow.h"
#include "runtime/CleanRules.h"
#include "runtime/TextCleaner.h"
#include "toolkit/Controls.h"

#include <filesystem>
#include <string>
#include <vector>

// The preview's text: what each step would change, for the request's rules.
std::wstring CleanPreviewText(const CleanRequest& request, const CleanOutcome& outcome);
// The answer to 整理 or 另存为 when the work has ended (anything but Previewed).
std::wstring CleanAnswerText(const CleanRequest& request, const CleanOutcome& outcome);
// The request the saved rules and choices make (path not set): what the window starts with, and what
// 批量处理 runs over each file. A damaged rule list in the settings gives the default list.
CleanRequest SavedCleanRequest(const AppSettings& settings);
// The request's steps in one line: "3条规则，排版，简繁：简体→繁体，输出编码：UTF-8".
std::wstring CleanChoicesText(const CleanRequest& request);
// Where 另存为 writes: beside the file, "长篇（整理）.txt".
std::filesystem::path CleanedCopyName(const std::filesystem::path& file);

class CleanWindow : public ToolWindow {
public:
    explicit CleanWindow(PageContext& context);
    WindowDefinition Definition() override;

    // Shows the window (loading it the first time, owned by owner) for file; an empty file keeps the one
    // shown, if any.
    void Open(const std::filesystem::path& file, HWND owner);

    // The handlers of the buttons.
    void OnChooseFileClick();
    void OnAddClick();
    void OnChangeClick();
    void OnRemoveClick();
    void OnUpClick();
    void OnImportClick();
    void OnExportClick();
    void OnDefaultsClick();
    void OnOutputClick();
    void OnChineseClick();
    void OnPreviewClick();
    void OnApplyClick();
    void OnSaveAsClick();

    // The request the window's choices make for its file (saveAs empty).
    CleanRequest Request() const;
    const std::vector<CleanRule>& Rules() const { return rules_; }
    const std::filesystem::path& File() const { return file_; }

    TransparentLabel 文件标签;
    PictureButton 选择文件按钮;
    ListView 规则列表;
    TransparentLabel 规则说明标签;
    EditBox 规则编辑框;  // one rule as a rule file's line
    PictureButton 添加按钮;
    PictureButton 修改按钮;
    PictureButton 删除按钮;
    PictureButton 上移按钮;
    PictureButton 导入按钮;
    PictureButton 导出按钮;
    PictureButton 默认规则按钮;
    CheckBox 排版选择框;
    CheckBox 空行选择框;
    CheckBox 换行选择框;
    CheckBox 问号选择框;
    PictureButton 输出编码按钮;
    PictureButton 简繁按钮;
    EditBox 预览编辑框;
    PictureButton 预览按钮;
    PictureButton 整理按钮;
    PictureButton 另存按钮;
    CommonDialog 通用对话框;

private:
    void Layout() override;
    void RememberChoices();
    void ShowFile();
    void RulesChanged();
    std::wstring Cell(size_t row, int column) const;
    void Toggle(const std::vector<size_t>& rows);
    void ShowRule(size_t row);
    void ShowChoices();
    void Run(CleanRequest request, bool preview);

    std::filesystem::path file_;
    std::vector<CleanRule> rules_;
    std::vector<int64_t> changes_;  // each rule's count in the last preview; -1 when none
    OutputEncoding output_ = OutputEncoding::Unchanged;
    ChineseConversion chinese_ = ChineseConversion::None;
};
