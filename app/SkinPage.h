#pragma once
// SkinPage, the page behind the tab "皮肤设置": re-colours the skinned frame or lays a picture over it.

#include "app/PageContext.h"
#include "toolkit/Controls.h"

class SkinPage : public Window {
public:
    explicit SkinPage(PageContext& context);
    WindowDefinition Definition() override;

    // 颜色选择器1 changed: the skin takes the picked colour.
    void OnSkinColorChanged();
    // 按钮1 "选择图片": choose a picture and lay it over the frame.
    void OnChoosePictureClick();
    // What 选择图片 does with the path its dialog gave (also a picture dropped on the page).
    void ChooseSkinPicture(const std::wstring& path);

    PageContext& context;

    Label 标签1;                 // "选择皮肤颜色:", before the colour picker
    ColorPicker 颜色选择器1;     // the skin colour
    Label 标签2;                 // "选择皮肤图片:", before 按钮1
    PictureButton 按钮1;         // "选择图片": chooses a skin picture
    CommonDialog 通用对话框1;    // the open-file dialog of 按钮1, for pictures
    TransparentLabel 透明标签1;  // the advert label
    Timer 时钟1;                 // steps the advert label's colour
    BrowserBox 超文本浏览框1;    // loads the chat invitation when an advert label is pressed
};
