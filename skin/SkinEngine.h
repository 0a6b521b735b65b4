#pragma once
// The skin engine as the application sees it: one SkinEngine object whose calls skin top-level windows
// and change the look they all share. Each skinned window's state belongs to the window (SkinnedFrame);
// the look shared by all of them is the engine's resources (StartSkinEngine).

#include "runtime/ByteBuffer.h"

#include <string>
#include "skin/ClickHandler.h"
#include "skin/Optional.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace Gdiplus {
class GpImage;
}
using Gdiplus::GpImage;
struct SkinnedWindow;


// How a window is attached; a field left empty takes its default.
struct AttachOptions {
    std::optional<int32_t> bannerHeight{};  // 80; never less than 26
    std::optional<int32_t> statusHeight{};  // 26; 0 for no status strip
    std::optional<bool> minimizeBox{};      // as the window's style has it
    std::optional<bool> maximizeBox{};      // when the window could really be maximised
    std::optional<bool> helpButton{};       // no
    std::optional<bool> mainMenuButton{};   // no
    std::optional<bool> sizeBox{};          // no
    std::optional<int32_t> minWidth{};      // 150, a 96-DPI figure
    std::optional<int32_t> minHeight{};     // 100, a 96-DPI figure
};

class SkinEngine {
public:
    SkinEngine() = default;
    SkinEngine(const SkinEngine&) = delete;
    SkinEngine& operator=(const SkinEngine&) = delete;
    // Tests put an engine that records its calls in the program's place.
    virtual ~SkinEngine() = default;

    virtual bool SetPictureFromBytes(const ByteBuffer& data);
    virtual bool SetPictureFromFile(const std::wstring& path);
    virtual void SetPicture(GpImage* image, int32_t width, int32_t height);
    virtual COLORREF SamplePictureColor(GpImage* image);
    virtual bool SetSkinColor(COLORREF colour);
    // Skins the window (a second call changes only the banner and status heights); false when hWnd is
    // not a window.
    virtual bool Attach(HWND hWnd, const AttachOptions& options = {});
    virtual void SetStatusText(HWND hWnd, const std::wstring& text);
    virtual bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage = {});
    virtual bool SelectPage(HWND hWnd, const std::wstring& name);
    virtual int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop,
                               int32_t nWidth, int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon = {});
    virtual void SetHelpClickHandler(HWND hWnd, ClickHandler routine);
    virtual void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine);
    virtual bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth = {}, Optional<int32_t> minHeight = {});
};

// The main-menu caption button's rectangle on the screen, for a menu to drop below it; false when
// the window is not skinned or shows no such button.
bool MainMenuButtonScreenRect(HWND hWnd, RECT* rect);

// Creates every shared resource (GDI+, the skin sheet, brushes, pen, fonts, formats, icons) and
// applies the default skin colour. Runs once, before the first window is created. At exit the GDI+
// objects are deleted and GDI+ is shut down.
void StartSkinEngine();
