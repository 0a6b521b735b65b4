#include "skin/SkinEngine.h"

#include "skin/Engine.h"

namespace {

SkinEngine* CopyEngine(SkinEngine* self) { return new SkinEngine(self->Ops()); }

const SkinEngineOps kOperations = {
    /* 0 */ [](SkinEngine*) {},
    /* 1 */ CopyEngine,
    /* 2 */ [](SkinEngine*, const ByteBuffer& data) { return SetPictureFromBytes(data); },
    /* 3 */ [](SkinEngine*, const std::wstring& path) { return SetPictureFromFile(path); },
    /* 4 */ [](SkinEngine*, GpImage* image, int32_t width, int32_t height) { SetPicture(image, width, height); },
    /* 5 */ [](SkinEngine*, GpImage* image) { return SamplePictureColor(image); },
    /* 6 */ [](SkinEngine*, COLORREF colour) { return SetSkinColor(colour); },
    /* 7 */
    [](SkinEngine*, HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight,
       Optional<bool> minimizeBox, Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
       Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
        return Attach(hWnd, bannerHeight, statusHeight, minimizeBox, maximizeBox, helpButton, mainMenuButton, sizeBox,
                      minWidth, minHeight);
    },
    /* 8 */ [](SkinEngine*, HWND hWnd, const std::wstring& text) { SetStatusText(hWnd, text); },
    /* 9 */
    [](SkinEngine*, HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage) {
        return AddPage(hWnd, name, iconData, hWndPage);
    },
    /* 10 */ [](SkinEngine*, HWND hWnd, const std::wstring& name) { return SelectPage(hWnd, name); },
    /* 11 */
    [](SkinEngine*, SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop, int32_t nWidth,
       int32_t nHeight, const std::wstring& text,
       Optional<HICON> hIcon) { return AddElement(record, nGroup, nKind, nLeft, nTop, nWidth, nHeight, text, hIcon); },
    /* 12 */ [](SkinEngine*, HWND hWnd, ClickHandler routine) { SetHelpClickHandler(hWnd, routine); },
    /* 13 */ [](SkinEngine*, HWND hWnd, ClickHandler routine) { SetMainMenuClickHandler(hWnd, routine); },
    /* 14 */
    [](SkinEngine*, HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
        return SetMinTrackSize(hWnd, minWidth, minHeight);
    },
};

}  // namespace

SkinEngine* NewSkinEngine() { return new SkinEngine(&kOperations); }
