/*
 * Builds the split page. The constructor hands the page job the three buttons, the size box and a
 * callback that forwards status text to the context. It then wires each control's event to the
 * page's handlers. Definition returns the layout, with most controls placed inside the frame 分组框1.
 */
#include "app/SplitPage.h"

#include "app/Banner.h"

// Members are initialised in declaration order, and job is declared last. So the buttons and the
// size box whose addresses it takes already exist when it is built.
SplitPage::SplitPage(PageContext& context)
    : context(context),
      job({&打开路径按钮, &保存路径按钮, &分割按钮}, 分割长度编辑框, [&context](const std::wstring& text) { context.ShowStatus(text); }) {
    // Every change to the path box, whether typed or set by ChooseFileToSplit, passes through
    // OnOpenPathEdited so the base name can follow it.
    打开路径编辑框.onChange = [this] { OnOpenPathEdited(); };
    打开路径按钮.onClick = [this] { OnOpenPathClick(); };
    保存路径按钮.onClick = [this] { OnSavePathClick(); };
    分割按钮.onClick = [this] { OnSplitClick(); };
    // Esc calls StopSplit with no continuation, which asks a running planning or writing job to
    // stop.
    onEscape = [this] { StopSplit(); };
    BindAdvertLabels(时钟1, 透明标签1, &透明标签2, [&context] { context.OpenChatInvitation(); });
}

// The size box starts at 2000, which ReadPieceSize reads in the unit the settings hold. Rows given
// box as parent sit in the frame; the advert labels and the link row name no parent.
WindowDefinition SplitPage::Definition() {
    Control* box = &分组框1;
    // clang-format off
    return PageDefinition({50, 50, 430, 220}, {
        {.control = &分组框1, .name = L"分组框1", .place = {48, 1, 328, 168}, .text = L"TXT文件切割区"},
        {.control = &透明标签11, .name = L"透明标签11", .parent = box, .place = {17, 22, 88, 20},
         .text = L"文本输入路径：", .textColor = 0xFF0000},
        {.control = &打开路径编辑框, .name = L"打开路径编辑框", .parent = box, .place = {102, 22, 128, 20}},
        {.control = &打开路径按钮, .name = L"打开路径按钮", .parent = box, .place = {248, 22, 72, 20},
         .text = L"浏览"},
        {.control = &透明标签21, .name = L"透明标签21", .parent = box, .place = {17, 62, 88, 20},
         .text = L"文本输出路径：", .textColor = 0xFF0000},
        {.control = &保存路径编辑框, .name = L"保存路径编辑框", .parent = box, .place = {102, 62, 128, 20}},
        {.control = &保存路径按钮, .name = L"保存路径按钮", .parent = box, .place = {248, 62, 72, 20},
         .text = L"浏览"},
        {.control = &透明标签3, .name = L"透明标签3", .parent = box, .place = {41, 102, 56, 20},
         .text = L"分割长度：", .textColor = 0x0000FF},
        {.control = &分割长度编辑框, .name = L"分割长度编辑框", .parent = box, .place = {102, 102, 60, 20},
         .text = L"2000"},
        {.control = &透明标签4, .name = L"透明标签4", .parent = box, .place = {163, 102, 90, 20},
         .text = L"KB（1M=1024KB）", .textColor = 0x0000FF},
        {.control = &透明标签5, .name = L"透明标签5", .parent = box, .place = {53, 142, 48, 20},
         .text = L"重命名：", .textColor = 0xFF0090},
        {.control = &命名编辑框, .name = L"命名编辑框", .parent = box, .place = {102, 142, 90, 20}},
        {.control = &透明标签6, .name = L"透明标签6", .parent = box, .place = {200, 142, 48, 20},
         .text = L"+_序号", .textColor = 0x000000},
        {.control = &分割按钮, .name = L"分割按钮", .parent = box, .place = {254, 94, 66, 66}, .text = L"分割"},
        {.control = &通用对话框1, .name = L"通用对话框1", .parent = box, .place = {0, 112, 40, 32},
         .filter = L"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"},
        AdvertTimerRow(时钟1, L"时钟1", box, 232, 87),
        AdvertLabelRow(透明标签1, L"透明标签1", {5, 1, 40, 184}),
        AdvertLabelRow(透明标签2, L"透明标签2", {382, 1, 40, 184}),
        HomePageLinkRow(超级链接框1, L"超级链接框1", {84, 175, 256, 12}),
    });
    // clang-format on
}
