#include "app/SkinPage.h"

#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

// A colour drops the picture, in the skin as in what is remembered.
void SkinPage::OnSkinColorChanged() {
    const COLORREF colour = 颜色选择器1.Color();
    context.Engine().SetSkinColor(colour);
    AppSettings& settings = context.Settings();
    settings.skinColor = colour;
    settings.skinPicture = std::wstring();
    context.RememberSettings();
}

void SkinPage::OnChoosePictureClick() {
    if (ShowOpenDialog(通用对话框1)) {
        ChooseSkinPicture(通用对话框1.FileName());
    }
}

void SkinPage::ChooseSkinPicture(const std::wstring& path) {
    // A file that is no picture leaves the skin, and what is remembered, as they were.
    if (!context.Engine().SetPictureFromFile(path)) {
        ShowMessageBox(L"这个文件不能用作皮肤图片（不是PNG、JPEG、BMP或GIF图片，或者无法读取）：\n" + path, BUTTONS_OK);
        return;
    }
    context.Settings().skinPicture = path;
    context.RememberSettings();
}
