/*
 * Forwards each SkinEngine method to the free function of the same name, so the virtual methods
 * can be replaced by a recording engine while the free functions do the work. Attach alone
 * reshapes its arguments: it unpacks AttachOptions field by field into the engine's Optional type.
 * StartSkinEngine makes the shared resources first and then applies the default colour.
 */
#include "skin/SkinEngine.h"

#include "skin/Attach.h"
#include "skin/Elements.h"
#include "skin/Pages.h"
#include "skin/SkinColor.h"
#include "skin/SkinResources.h"

namespace {

constexpr COLORREF kDefaultSkinColour = 0xD2B30E;

template <typename T>
Optional<T> FromStd(const std::optional<T>& value) {
    // An empty std::optional stays empty, so the free function still applies its own default for
    // that option; a set value is wrapped with Given.
    return value ? Given(*value) : Optional<T>{};
}

}  // namespace

// The leading :: is needed here and in every method below: without it the call would name the
// member itself and recurse forever.
bool SkinEngine::SetPictureFromBytes(const ByteBuffer& data) { return ::SetPictureFromBytes(data); }

bool SkinEngine::SetPictureFromFile(const std::wstring& path) { return ::SetPictureFromFile(path); }

void SkinEngine::SetPicture(GpImage* image, int32_t width, int32_t height) { ::SetPicture(image, width, height); }

COLORREF SkinEngine::SamplePictureColor(GpImage* image) { return ::SamplePictureColor(image); }

bool SkinEngine::SetSkinColor(COLORREF colour) { return ::SetSkinColor(colour); }

bool SkinEngine::Attach(HWND hWnd, const AttachOptions& options) {
    // Arguments go by position, and neighbouring options share a type (five bools, then two ints),
    // so the compiler would not catch two of them swapped; keep this order the same as the free
    // Attach's parameters.
    return ::Attach(hWnd, FromStd(options.bannerHeight), FromStd(options.statusHeight), FromStd(options.minimizeBox),
                    FromStd(options.maximizeBox), FromStd(options.helpButton), FromStd(options.mainMenuButton),
                    FromStd(options.sizeBox), FromStd(options.minWidth), FromStd(options.minHeight));
}

void SkinEngine::SetStatusText(HWND hWnd, const std::wstring& text) { ::SetStatusText(hWnd, text); }

bool SkinEngine::AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage) {
    return ::AddPage(hWnd, name, iconData, hWndPage);
}

bool SkinEngine::SelectPage(HWND hWnd, const std::wstring& name) { return ::SelectPage(hWnd, name); }

int32_t SkinEngine::AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop,
                               int32_t nWidth, int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon) {
    return ::AddElement(record, nGroup, nKind, nLeft, nTop, nWidth, nHeight, text, hIcon);
}

void SkinEngine::SetHelpClickHandler(HWND hWnd, ClickHandler routine) { ::SetHelpClickHandler(hWnd, routine); }

void SkinEngine::SetMainMenuClickHandler(HWND hWnd, ClickHandler routine) { ::SetMainMenuClickHandler(hWnd, routine); }

bool SkinEngine::SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
    return ::SetMinTrackSize(hWnd, minWidth, minHeight);
}

void StartSkinEngine() {
    // Called only for its effect: the first call makes the shared resources, so they exist before
    // the default colour is applied.
    Resources();
    SetSkinColor(kDefaultSkinColour);
}
