/*
 * Lays out the 皮肤设置 page and wires its controls. The constructor binds the colour picker and 按钮1
 * to the page's handlers, and binds the advert label and its timer so that pressing the label
 * opens the chat invitation through the page context. Definition places each control and sets its
 * text and the picture filter.
 */
#include "app/SkinPage.h"

#include "app/Banner.h"

// The handlers capture this, so they run only while this page exists.
SkinPage::SkinPage(PageContext& context) : context(context) {
    颜色选择器1.onColorChanged = [this] { OnSkinColorChanged(); };
    按钮1.onClick = [this] { OnChoosePictureClick(); };
    BindAdvertLabels(时钟1, 透明标签1, nullptr, [&context] { context.OpenChatInvitation(); });
}

// The dialog's filter is one description and one pattern list, separated by "|".
WindowDefinition SkinPage::Definition() {
    // clang-format off
    return PageDefinition({50, 50, 340, 210}, {
        {.control = &标签1, .name = L"标签1", .place = {8, 8, 88, 20}, .text = L"选择皮肤颜色:"},
        {.control = &颜色选择器1, .name = L"颜色选择器1", .place = {92, 8, 96, 20}},
        {.control = &标签2, .name = L"标签2", .place = {8, 38, 80, 20}, .text = L"选择皮肤图片:"},
        {.control = &按钮1, .name = L"按钮1", .place = {91, 38, 96, 20}, .text = L"选择图片"},
        {.control = &通用对话框1, .name = L"通用对话框1", .place = {232, 128, 56, 24},
         .filter = L"图片文件(*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif"},
        AdvertLabelRow(透明标签1, L"透明标签1", {122, 80, 216, 40}),
        AdvertTimerRow(时钟1, L"时钟1", nullptr, 272, 40),
        {.control = &超文本浏览框1, .name = L"超文本浏览框1", .place = {40, 96, 80, 0}},
    });
    // clang-format on
}
