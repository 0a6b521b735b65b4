#pragma once
// SkinPage, the page behind the tab "皮肤设置": re-colours the skinned frame or lays a picture over it.

#include "toolkit/Controls.h"

class SkinPage : public Window {
public:
    SkinPage();
    WindowDefinition Definition() override;

    Label 标签1;
    ColorPicker 颜色选择器1;
    Label 标签2;
    PictureButton 按钮1;
    CommonDialog 通用对话框1;
    TransparentLabel 透明标签1;
    Timer 时钟1;
    BrowserBox 超文本浏览框1;
};

// The page's event handlers: they forward the user's choice to the skin engine.
void OnSkinColorChanged(SkinPage& page);
void OnChoosePictureClick(SkinPage& page);
// What 选择图片 does with the path its dialog gave (also a picture dropped on the page).
void ChooseSkinPicture(SkinPage& page, const ByteText& path);
