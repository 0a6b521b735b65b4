#pragma once
// The event handlers of SkinPage: they forward the user's choice to the skin engine.

#include <string>

class SkinPage;

// 颜色选择器1 changed: the skin takes the picked colour.
void OnSkinColorChanged(SkinPage& page);
// 按钮1 "选择图片": choose a picture and lay it over the frame.
void OnChoosePictureClick(SkinPage& page);
// What 选择图片 does with the path its dialog gave (also a picture dropped on the page).
void ChooseSkinPicture(SkinPage& page, const std::wstring& path);
