/*
 * Makes fonts for the controls. A row's font is built fresh at the row's height scaled to the DPI.
 * The default GUI font is the stock object when scaling leaves its height unchanged; otherwise it
 * is a copy of the stock font at the scaled height, cached per DPI in a static map and never
 * freed.
 */
#include "toolkit/Fonts.h"


#include <cwchar>
#include <map>

namespace {

// The stock GUI font's LOGFONT height on a 96-DPI display.
constexpr int kGuiFontHeight = -11;

}  // namespace

OwnedFont CreateSpecifiedFont(const FontSpec& wanted, int dpi) {
    if (wanted.face.empty()) {
        return OwnedFont();
    }
    LOGFONTW font{};
    font.lfHeight = ScaleFigure(wanted.height, dpi);
    font.lfWeight = wanted.weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    // At most LF_FACESIZE - 1 characters are copied. The last slot stays zero from the {}
    // initialisation, so a longer face name is cut short but still terminated.
    std::wcsncpy(font.lfFaceName, wanted.face.c_str(), LF_FACESIZE - 1);
    return OwnedFont(CreateFontIndirectW(&font));
}

HFONT DefaultGuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HFONT GuiFontFor(int dpi) {
    // When the DPI leaves the height at -11, the stock object is returned and nothing is created.
    if (ScaleFigure(kGuiFontHeight, dpi) == kGuiFontHeight) {
        return DefaultGuiFont();
    }
    static std::map<int, OwnedFont> fonts;
    OwnedFont& font = fonts[dpi];
    if (!font) {
        LOGFONTW logFont{};
        // All the other stock attributes, the face among them, are kept. Only the height is
        // replaced, and the width is set to zero so the system picks one to match the new height.
        GetObjectW(DefaultGuiFont(), sizeof logFont, &logFont);
        logFont.lfHeight = ScaleFigure(kGuiFontHeight, dpi);
        logFont.lfWidth = 0;
        font = OwnedFont(CreateFontIndirectW(&logFont));
    }
    return font.Get();
}
