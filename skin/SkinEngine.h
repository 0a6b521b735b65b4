#pragma once
// The skin engine as the application sees it: one SkinEngine instance whose operations are called
// through its operation table, in a fixed slot order. The instance carries no state of its own; all
// engine state is module-global.

#include "runtime/ByteBuffer.h"

#include <string>
#include "skin/Optional.h"

#include <windows.h>

#include <cstdint>

namespace Gdiplus {
class GpImage;
}
using Gdiplus::GpImage;
class SkinEngine;

// A click routine of the help or main-menu caption button, told the window whose button it was.
using ClickHandler = void (*)(HWND hWnd);

// The operation table, slot 0 first.
struct SkinEngineOps {
    void (*Destroy)(SkinEngine* self);                                                    // 0
    SkinEngine* (*Copy)(SkinEngine* self);                                                // 1
    bool (*SetPictureFromBytes)(SkinEngine* self, const ByteBuffer& data);                // 2
    bool (*SetPictureFromFile)(SkinEngine* self, const std::wstring& path);                   // 3
    void (*SetPicture)(SkinEngine* self, GpImage* image, int32_t width, int32_t height);  // 4
    COLORREF (*SamplePictureColor)(SkinEngine* self, GpImage* image);                     // 5
    bool (*SetSkinColor)(SkinEngine* self, COLORREF colour);                              // 6
    bool (*Attach)(SkinEngine* self, HWND hWnd, Optional<int32_t> bannerHeight,           // 7
                   Optional<int32_t> statusHeight, Optional<bool> minimizeBox, Optional<bool> maximizeBox,
                   Optional<bool> helpButton, Optional<bool> mainMenuButton, Optional<bool> sizeBox,
                   Optional<int32_t> minWidth, Optional<int32_t> minHeight);
    void (*SetStatusText)(SkinEngine* self, HWND hWnd, const std::wstring& text);                       // 8
    bool (*AddPage)(SkinEngine* self, HWND hWnd, const std::wstring& name, const ByteBuffer& iconData,  // 9
                    Optional<HWND> hWndPage);
    bool (*SelectPage)(SkinEngine* self, HWND hWnd, const std::wstring& name);                                // 10
    int32_t (*AddElement)(SkinEngine* self, struct SkinnedWindow& record, int32_t nGroup, int32_t nKind,  // 11
                          int32_t nLeft, int32_t nTop, int32_t nWidth, int32_t nHeight, const std::wstring& text,
                          Optional<HICON> hIcon);
    void (*SetHelpClickHandler)(SkinEngine* self, HWND hWnd, ClickHandler routine);      // 12
    void (*SetMainMenuClickHandler)(SkinEngine* self, HWND hWnd, ClickHandler routine);  // 13
    bool (*SetMinTrackSize)(SkinEngine* self, HWND hWnd, Optional<int32_t> minWidth,     // 14
                            Optional<int32_t> minHeight);
};

class SkinEngine {
public:
    explicit SkinEngine(const SkinEngineOps* ops) : ops_(ops) {}
    const SkinEngineOps* Ops() const { return ops_; }

    void Destroy() { ops_->Destroy(this); }
    SkinEngine* Copy() { return ops_->Copy(this); }
    bool SetPictureFromBytes(const ByteBuffer& data) { return ops_->SetPictureFromBytes(this, data); }
    bool SetPictureFromFile(const std::wstring& path) { return ops_->SetPictureFromFile(this, path); }
    void SetPicture(GpImage* image, int32_t width, int32_t height) { ops_->SetPicture(this, image, width, height); }
    COLORREF SamplePictureColor(GpImage* image) { return ops_->SamplePictureColor(this, image); }
    bool SetSkinColor(COLORREF colour) { return ops_->SetSkinColor(this, colour); }
    bool Attach(HWND hWnd, Optional<int32_t> bannerHeight = {}, Optional<int32_t> statusHeight = {},
                Optional<bool> minimizeBox = {}, Optional<bool> maximizeBox = {}, Optional<bool> helpButton = {},
                Optional<bool> mainMenuButton = {}, Optional<bool> sizeBox = {}, Optional<int32_t> minWidth = {},
                Optional<int32_t> minHeight = {}) {
        return ops_->Attach(this, hWnd, bannerHeight, statusHeight, minimizeBox, maximizeBox, helpButton,
                            mainMenuButton, sizeBox, minWidth, minHeight);
    }
    void SetStatusText(HWND hWnd, const std::wstring& text) { ops_->SetStatusText(this, hWnd, text); }
    bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage = {}) {
        return ops_->AddPage(this, hWnd, name, iconData, hWndPage);
    }
    bool SelectPage(HWND hWnd, const std::wstring& name) { return ops_->SelectPage(this, hWnd, name); }
    int32_t AddElement(struct SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop,
                       int32_t nWidth, int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon = {}) {
        return ops_->AddElement(this, record, nGroup, nKind, nLeft, nTop, nWidth, nHeight, text, hIcon);
    }
    void SetHelpClickHandler(HWND hWnd, ClickHandler routine) { ops_->SetHelpClickHandler(this, hWnd, routine); }
    void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine) {
        ops_->SetMainMenuClickHandler(this, hWnd, routine);
    }
    bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth = {}, Optional<int32_t> minHeight = {}) {
        return ops_->SetMinTrackSize(this, hWnd, minWidth, minHeight);
    }

private:
    const SkinEngineOps* ops_;
};

// A new instance over the engine's operation table; the caller frees it after Destroy.
SkinEngine* NewSkinEngine();

// The main-menu caption button's rectangle on the screen, for a menu to drop below it; false when
// the window is not skinned or shows no such button.
bool MainMenuButtonScreenRect(HWND hWnd, RECT* rect);

// Creates every shared resource (GDI+, the skin sheet, brushes, pen, fonts, formats, icons) and
// applies the default skin colour. Runs once, before the first window is created. At exit the GDI+
// objects are deleted and GDI+ is shut down.
void StartSkinEngine();
