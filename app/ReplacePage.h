#pragma once
// ReplacePage, the page behind the tab "文本替换": replaces a text in a file and writes it back.

#include "app/PageContext.h"
#include "toolkit/Controls.h"
#include "toolkit/PageJob.h"

#include <cstdint>
#include <functional>
#include <string>

// How many bytes of the file's start 编辑框3 shows.
constexpr int64_t kShownTextLimit = 256 * 1024;

class ReplacePage : public Window {
public:
    explicit ReplacePage(PageContext& context);
    WindowDefinition Definition() override;

    // Opens the file at path on the page, as 打开文本 does once its dialog has chosen it (dropping a
    // file on the page does the same): its name in 标签3 and its start in 编辑框3; a file that cannot be
    // read or is not a text is refused with a message, and then no file is open on the page.
    void OpenFileToReplace(const std::wstring& path);
    // 按钮1 "打开文本": open a file.
    void OnOpenTextClick();
    // 按钮2 "开始替换": replace in the file as it is now, write it back and answer.
    void OnReplaceClick();
    // Whether a replace is rewriting the file in the background.
    bool ReplaceRunning() const;
    // Asks a running replace to stop; the file then stays as it was. then runs once the replace has ended
    // and its message has been answered (at once when no replace runs).
    void StopReplace(std::function<void()> then = {});

    PageContext& context;

    GroupBox 分组框1;            // the frame "文本替换区" around the replace controls
    Label 标签1;                 // "欲寻找文本：", before the text to find
    EditBox 编辑框1;             // the text to find
    Label 标签2;                 // "替换为文本：", before the replacement
    EditBox 编辑框2;             // the replacement text
    CheckBox 选择框1;            // "删除空行": also delete blank lines
    PictureButton 按钮1;         // "打开文本": opens a file
    PictureButton 按钮2;         // "开始替换": replaces and writes the file back
    Label 标签3;                 // the opened file's name without its extension
    EditBox 编辑框3;             // shows the start of what the opened file holds
    CommonDialog 通用对话框1;    // the open-file dialog of 按钮1
    Timer 时钟1;                 // steps the advert labels' colour
    TransparentLabel 透明标签1;  // the left advert label
    TransparentLabel 透明标签2;  // the right advert label
    Hyperlink 超级链接框1;       // the author's home page

    // The file opened; empty until one is opened, and again after one was refused.
    std::wstring openedPath;
    // The replace rewriting the file. Last, so that a replace still running is stopped and waited for
    // before the controls go.
    PageJob job;
};
