#include "app/SkinPageHandlers.h"

#include "app/SkinPage.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

// A colour drops the picture, in the skin as in what is remembered.
void OnSkinColorChanged(SkinPage& page) {
    const COLORREF colour = page.颜色选择器1.Color();
    page.context.Engine().SetSkinColor(colour);
    AppSettings& settings = page.context.Settings();
    settings.skinColor = colour;
    settings.skinPicture = std::wstring();
    page.context.RememberSettings();
}

void OnChoosePictureClick(SkinPage& page) {
    if (ShowOpenDialog(page.通用对话框1)) {
        ChooseSkinPicture(page, page.通用对话框1.FileName());
    }
}

void ChooseSkinPicture(SkinPage& page, const std::wstring& path) {
    // A file that is no picture leaves the skin, and what is remembered, as they were.
    if (!page.context.Engine().SetPictureFromFile(path)) {
        ShowMessageBox(L"这个文件不能用作皮肤图片（不是PNG、JPEG、BMP或GIF图片，或者无法读取）：\n" + path, BUTTONS_OK);
        return;
    }
    page.context.Settings().skinPicture = path;
    page.context.RememberSettings();
}
