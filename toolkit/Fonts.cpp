#include "toolkit/Fonts.h"

#include "runtime/Gbk.h"

#include <cwchar>

OwnedFont CreateSpecifiedFont(const FontSpec& wanted) {
    if (wanted.face.empty()) {
        return OwnedFont();
    }
    LOGFONTW font{};
    font.lfHeight = wanted.height;
    font.lfWeight = wanted.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::wcsncpy(font.lfFaceName, GbkToWide(wanted.face).c_str(), LF_FACESIZE - 1);
    return OwnedFont(CreateFontIndirectW(&font));
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
