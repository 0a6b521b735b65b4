#pragma once
// SplitPage, the page behind the tab "文本切割": cuts a text file into numbered pieces.

#include "toolkit/BackgroundWork.h"
#include "toolkit/Controls.h"

#include <functional>

class SplitPage : public Window {
public:
    SplitPage();
    WindowDefinition Definition() override;

    GroupBox 分组框1;
    TransparentLabel 透明标签11;
    EditBox 打开路径编辑框;
    PictureButton 打开路径按钮;
    TransparentLabel 透明标签21;
    EditBox 保存路径编辑框;
    PictureButton 保存路径按钮;
    TransparentLabel 透明标签3;
    EditBox 分割长度编辑框;
    TransparentLabel 透明标签4;
    TransparentLabel 透明标签5;
    EditBox 命名编辑框;
    TransparentLabel 透明标签6;
    PictureButton 分割按钮;
    CommonDialog 通用对话框1;
    Timer 时钟1;
    TransparentLabel 透明标签1;
    TransparentLabel 透明标签2;
    Hyperlink 超级链接框1;

    // The split writing its pieces, and what is to happen once it has ended and told its outcome.
    // Last, so that a split still running is stopped and waited for before the controls go.
    std::function<void()> afterSplit;
    BackgroundWork splitWork;
};
