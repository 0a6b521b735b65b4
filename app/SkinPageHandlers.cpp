#include "app/SkinPageHandlers.h"

#include "app/AppState.h"
#include "app/SkinPage.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

void OnSkinColorChanged(SkinPage& page) { engine->SetSkinColor(page.颜色选择器1.Color()); }

void OnChoosePictureClick(SkinPage& page) {
    if (ShowOpenDialog(page.通用对话框1)) {
        ChooseSkinPicture(page, page.通用对话框1.FileName());
    }
}

void ChooseSkinPicture(SkinPage&, const ByteText& path) { engine->SetPictureFromFile(path); }
