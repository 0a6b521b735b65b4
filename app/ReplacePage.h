#pragma once
// ReplacePage, the page behind the tab "文本替换": replaces a text in a file and writes it back.

#include "toolkit/Controls.h"

class ReplacePage : public Window {
public:
    ReplacePage();
    WindowDefinition Definition() override;

    GroupBox 分组框1;
    Label 标签1;
    EditBox 编辑框1;
    Label 标签2;
    EditBox 编辑框2;
    CheckBox 选择框1;
    PictureButton 按钮1;
    PictureButton 按钮2;
    Label 标签3;
    EditBox 编辑框3;  // the working buffer: the opened file's whole text, line breaks kept
    CommonDialog 通用对话框1;
    Timer 时钟1;
    TransparentLabel 透明标签1;
    TransparentLabel 透明标签2;
    Hyperlink 超级链接框1;
};
