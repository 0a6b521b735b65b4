#pragma once
// SplitPage, the page behind the tab "文本切割": cuts a text file into numbered pieces.

#include "app/PageContext.h"
#include "toolkit/Controls.h"
#include "toolkit/PageJob.h"

#include <functional>
#include <string>

class SplitPage : public Window {
public:
    explicit SplitPage(PageContext& context);
    WindowDefinition Definition() override;

    // 打开路径按钮: choose the file to split.
    void OnOpenPathClick();
    // What 打开路径按钮 does with the path its dialog gave (also a file opened with the program or dropped
    // on the page): read the file and fill 打开路径编辑框, the folder and the base-name boxes.
    void ChooseFileToSplit(const std::wstring& path);
    // 打开路径编辑框 changed, typed or set: the base name follows the path while it is the one the page
    // filled in.
    void OnOpenPathEdited();
    // 保存路径按钮: choose the folder for the pieces.
    void OnSavePathClick();
    // 分割按钮: split the file 打开路径编辑框 names. The pieces are written off the GUI thread; the
    // outcome is told once they are.
    void OnSplitClick();
    // Whether a split is writing its pieces.
    bool SplitRunning() const;
    // Asks a running split to stop after the piece it is writing; the pieces written stay. then runs once
    // the split has ended and its message has been answered (at once when no split runs).
    void StopSplit(std::function<void()> then = {});

    PageContext& context;

    GroupBox 分组框1;             // the frame "TXT文件切割区" around the split controls
    TransparentLabel 透明标签11;  // "文本输入路径：", before the file's path
    EditBox 打开路径编辑框;
    PictureButton 打开路径按钮;
    TransparentLabel 透明标签21;  // "文本输出路径：", before the folder for the pieces
    EditBox 保存路径编辑框;
    PictureButton 保存路径按钮;
    TransparentLabel 透明标签3;  // "分割长度：", before the piece size
    EditBox 分割长度编辑框;
    TransparentLabel 透明标签4;  // "KB（1M=1024KB）", the piece size's unit
    TransparentLabel 透明标签5;  // "重命名：", before the base name
    EditBox 命名编辑框;
    TransparentLabel 透明标签6;  // "+_序号", how the pieces are numbered
    PictureButton 分割按钮;
    CommonDialog 通用对话框1;    // the open-file dialog that chooses the file to split
    Timer 时钟1;                 // steps the advert labels' colour
    TransparentLabel 透明标签1;  // the left advert label
    TransparentLabel 透明标签2;  // the right advert label
    Hyperlink 超级链接框1;       // the author's home page

    // The base name the page filled in from the path last; while 命名编辑框 still holds it, the name
    // follows the path typed.
    std::wstring filledName;

    // Planning and writing a split. Last, so that a split still running is stopped and waited for
    // before the controls go.
    PageJob job;
};
