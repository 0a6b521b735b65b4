/*
 * Builds ReplacePage. The constructor ties the two buttons, Esc and the advert labels to the
 * page's handlers, and Definition lays out the page's controls. The page job is given both
 * buttons, the find box 编辑框1 and a route to the status strip through the page context.
 */
#include "app/ReplacePage.h"

#include "app/Banner.h"

ReplacePage::ReplacePage(PageContext& context)
    : context(context), job({&按钮1, &按钮2}, 编辑框1, [&context](const std::wstring& text) { context.ShowStatus(text); }) {
    按钮1.onClick = [this] { OnOpenTextClick(); };
    按钮2.onClick = [this] { OnReplaceClick(); };
    onEscape = [this] { StopReplace(); };
    BindAdvertLabels(时钟1, 透明标签1, &透明标签2, [&context] { context.OpenChatInvitation(); });
}

WindowDefinition ReplacePage::Definition() {
    // Every control but the two side advert labels and the home-page link gets 分组框1 as its parent.
    Control* box = &分组框1;
    // clang-format off
    return PageDefinition({50, 50, 430, 220}, {
        {.control = &分组框1, .name = L"分组框1", .place = {48, 1, 328, 168}, .text = L"文本替换区"},
        {.control = &标签1, .name = L"标签1", .parent = box, .place = {13, 21, 72, 20}, .text = L"欲寻找文本："},
        {.control = &编辑框1, .name = L"编辑框1", .parent = box, .place = {93, 19, 208, 20}},
        {.control = &标签2, .name = L"标签2", .parent = box, .place = {13, 54, 72, 20}, .text = L"替换为文本："},
        {.control = &编辑框2, .name = L"编辑框2", .parent = box, .place = {93, 52, 208, 20}},
        {.control = &选择框1, .name = L"选择框1", .parent = box, .place = {226, 77, 72, 16}, .text = L"删除空行"},
        {.control = &按钮1, .name = L"按钮1", .parent = box, .place = {11, 95, 66, 66}, .text = L"打开文本"},
        {.control = &按钮2, .name = L"按钮2", .parent = box, .place = {250, 95, 66, 66}, .text = L"开始替换"},
        {.control = &标签3, .name = L"标签3", .parent = box, .place = {107, 115, 113, 25}, .textColor = 0x0000FF,
         .exStyle = WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME},
        {.control = &编辑框3, .name = L"编辑框3", .parent = box, .place = {235, 173, 56, 16}, .multiline = true},
        {.control = &通用对话框1, .name = L"通用对话框1", .parent = box, .place = {21, 70, 16, 24}},
        AdvertTimerRow(时钟1, L"时钟1", box, 104, 87),
        AdvertLabelRow(透明标签1, L"透明标签1", {4, 1, 40, 184}),
        AdvertLabelRow(透明标签2, L"透明标签2", {382, 1, 40, 184}),
        HomePageLinkRow(超级链接框1, L"超级链接框1", {84, 173, 256, 12}),
    });
    // clang-format on
}
