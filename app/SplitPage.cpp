#include "app/SplitPage.h"

#include "app/Banner.h"
#include "app/MainWindow.h"
#include "app/SplitHandlers.h"

SplitPage::SplitPage()
    : job({&打开路径按钮, &保存路径按钮, &分割按钮}, 分割长度编辑框, [](const ByteText& text) { ShowStatus(text); }) {
    打开路径编辑框.onChange = [this] { OnOpenPathEdited(*this); };
    打开路径按钮.onClick = [this] { OnOpenPathClick(*this); };
    保存路径按钮.onClick = [this] { OnSavePathClick(*this); };
    分割按钮.onClick = [this] { OnSplitClick(*this); };
    onEscape = [this] { StopSplit(*this); };
    BindAdvertLabels(时钟1, 透明标签1, &透明标签2);
}

WindowDefinition SplitPage::Definition() {
    Control* box = &分组框1;
    // clang-format off
    return PageDefinition({50, 50, 430, 220}, {
        {.control = &分组框1, .name = "分组框1", .place = {48, 1, 328, 168}, .text = "TXT文件切割区"},
        {.control = &透明标签11, .name = "透明标签11", .parent = box, .place = {17, 22, 88, 20},
         .text = "文本输入路径：", .textColor = 0xFF0000},
        {.control = &打开路径编辑框, .name = "打开路径编辑框", .parent = box, .place = {102, 22, 128, 20}},
        {.control = &打开路径按钮, .name = "打开路径按钮", .parent = box, .place = {248, 22, 72, 20},
         .text = "浏览"},
        {.control = &透明标签21, .name = "透明标签21", .parent = box, .place = {17, 62, 88, 20},
         .text = "文本输出路径：", .textColor = 0xFF0000},
        {.control = &保存路径编辑框, .name = "保存路径编辑框", .parent = box, .place = {102, 62, 128, 20}},
        {.control = &保存路径按钮, .name = "保存路径按钮", .parent = box, .place = {248, 62, 72, 20},
         .text = "浏览"},
        {.control = &透明标签3, .name = "透明标签3", .parent = box, .place = {41, 102, 56, 20},
         .text = "分割长度：", .textColor = 0x0000FF},
        {.control = &分割长度编辑框, .name = "分割长度编辑框", .parent = box, .place = {102, 102, 60, 20},
         .text = "2000"},
        {.control = &透明标签4, .name = "透明标签4", .parent = box, .place = {163, 102, 90, 20},
         .text = "KB（1M=1024KB）", .textColor = 0x0000FF},
        {.control = &透明标签5, .name = "透明标签5", .parent = box, .place = {53, 142, 48, 20},
         .text = "重命名：", .textColor = 0xFF0090},
        {.control = &命名编辑框, .name = "命名编辑框", .parent = box, .place = {102, 142, 90, 20}},
        {.control = &透明标签6, .name = "透明标签6", .parent = box, .place = {200, 142, 48, 20},
         .text = "+_序号", .textColor = 0x000000},
        {.control = &分割按钮, .name = "分割按钮", .parent = box, .place = {254, 94, 66, 66}, .text = "分割"},
        {.control = &通用对话框1, .name = "通用对话框1", .parent = box, .place = {0, 112, 40, 32},
         .filter = "文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"},
        AdvertTimerRow(时钟1, "时钟1", box, 232, 87),
        AdvertLabelRow(透明标签1, "透明标签1", {5, 1, 40, 184}),
        AdvertLabelRow(透明标签2, "透明标签2", {382, 1, 40, 184}),
        HomePageLinkRow(超级链接框1, "超级链接框1", {84, 175, 256, 12}),
    });
    // clang-format on
}
