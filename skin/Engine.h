#pragma once
// The engine's routines as its parts call one another. The application reaches the engine only
// through SkinEngine (skin/SkinEngine.h).

#include "runtime/ByteText.h"
#include "skin/Optional.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"

#include "skin/GdiplusFlat.h"

#include <cstdint>
#include <initializer_list>

// ---- Resources and helpers (Resources.cpp, Imaging.cpp)
GpStatus StartGdiplus();
int32_t ColorToArgb(COLORREF colour, int32_t alpha);
GpSolidFill* CreateSolidFill(int32_t argb);
GpFont* CreatePixelFont(const ByteText& face, float size, int32_t style, int32_t unit);
// The text in UTF-16LE with its terminating zero code unit (code page 936).
ByteBuffer AnsiToWide(const ByteText& text);
GpImage* ImageFromBytes(const ByteBuffer& data, int32_t* width = nullptr, int32_t* height = nullptr);
HICON IconFromIcoData(const ByteBuffer& data, int32_t index, int32_t* width = nullptr, int32_t* height = nullptr);
ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> pieces);

// ---- Skin colour and picture (SkinColor.cpp)
bool SetPictureFromBytes(const ByteBuffer& data);
bool SetPictureFromFile(const ByteText& path);
void SetPicture(GpImage* image, int32_t width, int32_t height);
COLORREF SamplePictureColor(GpImage* image);
bool SetSkinColor(COLORREF colour);

// ---- Attach and per-window operations (Attach.cpp)
bool Attach(HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight, Optional<bool> minimizeBox,
            Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
            Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop,
                   int32_t nWidth, int32_t nHeight, const ByteText& text, Optional<HICON> hIcon);
void UpdateMaximizeButtons(HWND hWnd, Optional<bool> bMaximized);
void SetStatusText(HWND hWnd, const ByteText& text);
bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth, Optional<int32_t> minHeight);
void SetHelpClickHandler(HWND hWnd, ClickHandler routine);
void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine);
bool ChangeWindowStyle(HWND hWnd, LONG_PTR clearBits, LONG_PTR setBits);
// The caption buttons' sizes (and top) at a DPI; ComposeFrame places them along the caption.
void ScaleCaptionButtons(SkinnedWindow& record, int32_t dpi);

// ---- Frame rendering (Frame.cpp)
void ComposeFrame(HWND hWnd, bool bForce);
// halo: how far the halo lies from the text, one pixel scaled to the window's DPI.
void DrawHaloText(GpGraphics* graphics, const ByteText& text, GpFont* font, int32_t x, int32_t y,
                  int32_t width, int32_t height, GpStringFormat* format, int32_t halo = 1);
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
LRESULT CALLBACK SkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT CallPreviousProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

// ---- Mouse interaction (Mouse.cpp)
LRESULT OnMouseMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
bool TrackElements(HWND hWnd, UINT uMsg, int32_t x, int32_t y);
void ResetElementStates(HWND hWnd);
void ClickElement(HWND hWnd, int32_t index);
void FireEventHandler(HWND hWnd, const wchar_t* propertyName);

// ---- Pages (Pages.cpp)
bool AddPage(HWND hWnd, const ByteText& name, const ByteBuffer& iconData, Optional<HWND> hWndPage);
bool SelectPage(HWND hWnd, const ByteText& name);
void SwitchPage(HWND hWnd, int32_t index);
void PlacePageWindow(HWND hWnd);
// The page tabs' places and sizes at a DPI, in the order they were added.
void ScalePageTabs(SkinnedWindow& record, int32_t dpi);
