#pragma once
// The engine's routines as its parts call one another. The application reaches the engine only
// through SkinEngine (skin/SkinEngine.h).

#include "runtime/ByteBuffer.h"

#include <string>
#include "skin/Optional.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"
#include "skin/SkinnedFrame.h"

#include "skin/GdiplusFlat.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// ---- Resources and helpers (Resources.cpp, Imaging.cpp)
int32_t ColorToArgb(COLORREF colour, int32_t alpha);
GpSolidFill* CreateSolidFill(int32_t argb);
GpFont* CreatePixelFont(const std::wstring& face, float size, int32_t style, int32_t unit);
GpImage* ImageFromBytes(const ByteBuffer& data, int32_t* width = nullptr, int32_t* height = nullptr);
HICON IconFromIcoData(const ByteBuffer& data, int32_t index, int32_t* width = nullptr, int32_t* height = nullptr);
ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> pieces);

// ---- Skin colour and picture (SkinColor.cpp)
bool SetPictureFromBytes(const ByteBuffer& data);
bool SetPictureFromFile(const std::wstring& path);
void SetPicture(GpImage* image, int32_t width, int32_t height);
COLORREF SamplePictureColor(GpImage* image);
bool SetSkinColor(COLORREF colour);
// Releases the skin picture (unless it is keep) and the skin brush, leaving both null.
void DropSkin(GpImage* keep);

// ---- Attach and per-window operations (Attach.cpp)
bool Attach(HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight, Optional<bool> minimizeBox,
            Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
            Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop, int32_t nWidth,
                   int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon);
void UpdateMaximizeButtons(HWND hWnd, Optional<bool> bMaximized);
void SetStatusText(HWND hWnd, const std::wstring& text);
bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
void SetHelpClickHandler(HWND hWnd, ClickHandler routine);
void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine);
bool ChangeWindowStyle(HWND hWnd, LONG_PTR clearBits, LONG_PTR setBits);
// The caption buttons' sizes (and top) at a DPI; ComposeFrame places them along the caption.
void ScaleCaptionButtons(SkinnedWindow& record, int32_t dpi);

// ---- Frame rendering (Frame.cpp)
void ComposeFrame(HWND hWnd, bool bForce);
// halo: how far the halo lies from the text, one pixel scaled to the window's DPI.
void DrawHaloText(GpGraphics* graphics, const std::wstring& text, GpFont* font, int32_t x, int32_t y, int32_t width,
                  int32_t height, GpStringFormat* format, int32_t halo = 1);
void CopyCacheToDC(HWND hWnd, HDC hdc);
void PaintFromCache(HWND hWnd);
void PaintFrameEdges(HWND hWnd);
// Deletes the window's cache and back buffer (its DCs and bitmaps); used when the window goes away.
void ReleaseFrameCache(HWND hWnd);

// ---- Element rendering (Element.cpp)
// dpi: the DPI the window is laid out for; the element's rectangle is already in its pixels.
void DrawElement(const FrameElement& element, HDC hdc, GpGraphics* graphics, int32_t dpi);
void RepaintElement(HWND hWnd, int32_t index);

// ---- Window procedure (WndProc.cpp)
LRESULT CALLBACK SkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR frame);
LRESULT CallPreviousProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Ends a clip of the cursor to the whole screen, without moving the cursor; a narrower clip stays as it
// is. Called before the platform's move or size starts.
void EndScreenWideClip();

// ---- Mouse interaction (Mouse.cpp)
LRESULT OnMouseMessage(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
bool TrackElements(HWND hWnd, UINT uMsg, int32_t x, int32_t y);
void ResetElementStates(HWND hWnd);

// ---- Commands (Commands.cpp): what an element does, however it was used
void ClickElement(HWND hWnd, int32_t index);
// Runs a click routine of the window (none when null) with its tooltip kept down meanwhile.
void FireEventHandler(HWND hWnd, ClickHandler routine);

// ---- Keyboard (Keyboard.cpp)
// Shows the page step tabs after (before, when negative) the selected one, wrapping around, as a click
// on its tab would; false when the window has fewer than two pages.
bool SelectAdjacentPage(HWND hWnd, int32_t step);
// A WM_KEYDOWN of the window: true when it was a page key (and the page was switched).
bool OnPageKey(HWND hWnd, WPARAM key);
// A WM_SYSCOMMAND SC_KEYMENU with its character: true when it was Alt alone or F10 and the window's
// visible main-menu button, which has a click routine, was pressed (MainMenuButton.cpp).
bool OnMenuKey(HWND hWnd, LPARAM character);

// ---- Accessibility and tooltips (Accessible.cpp, ToolTips.cpp, ElementNames.cpp)
// What a screen reader and a tooltip call an element: the caption button's command or the tab's name.
std::wstring ElementName(const FrameElement& element);
// The WM_GETOBJECT answer for the client object: the standard one of the window with the drawn caption
// buttons and tabs as its first children; 0 when the request is for another object.
LRESULT OnGetObject(HWND hWnd, WPARAM wParam, LPARAM lParam);
// The message the accessibility object posts for a default action, so that the action (which may show
// a modal box) runs in the window's own message loop; wParam is the element index.
UINT DefaultActionMessage();
// The tooltip of the caption buttons: made on the first call, its tools set to the visible buttons'
// rectangles and names. Called whenever the frame's layout or the buttons' visibility changes.
void SyncToolTips(HWND hWnd);
// Hands a mouse message to the window's tooltip, which shows a name when the mouse rests on a button.
void RelayToToolTip(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Takes down the tooltip and keeps it down, a show already timed included, while suspended: so that it
// does not come up over the menu or message a button opens.
void SuspendToolTip(HWND hWnd, bool suspended);

// ---- Pages (Pages.cpp)
bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage);
bool SelectPage(HWND hWnd, const std::wstring& name);
void SwitchPage(HWND hWnd, int32_t index);
// Fits the shown page to the panel, its controls in the middle of a panel larger than the one it was
// added to.
void PlacePageWindow(HWND hWnd);
// Puts every page's controls back where the page placed them, before the pages lay them out again for
// another DPI; PlacePageWindow centres them again.
void UncentrePageContents(HWND hWnd);
// The page tabs' places and sizes at a DPI, in the order they were added.
void ScalePageTabs(SkinnedWindow& record, int32_t dpi);
