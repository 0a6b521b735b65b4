#pragma once
// Scoped owners of what Win32, GDI, OLE and GDI+ hand out: each releases exactly what it took, once, in
// the way it was obtained. None can be copied, since a copy would release twice; the handle owners can
// be moved. Code that keeps a handle beyond a scope (in a window property, or given to the system) takes
// it out of its owner with Release(), and lets it go later by handing it to a new owner.

#include <windows.h>
#include <objidl.h>
#include <ole2.h>
#include <shtypes.h>
#include <gdiplus.h>

#include <utility>

// A handle and the way it is released; empty when it holds null.
template <typename Handle, typename Deleter>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Owned& operator=(Owned&& other) noexcept {
        Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~Owned() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Releases the handle held so far and holds this one.
    void Reset(Handle handle = nullptr) {
        if (handle_) Deleter{}(handle_);
        handle_ = handle;
    }
    // Gives the handle up to whoever keeps it now.
    [[nodiscard]] Handle Release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_ = nullptr;
};

// Releases a handle with the call that matches the way it was obtained.
template <auto Free>
struct FreeWith {
    template <typename Handle>
    void operator()(Handle handle) const {
        Free(handle);
    }
};

// GDI objects this code created; deleted with DeleteObject.
template <typename Handle>
using OwnedGdiObject = Owned<Handle, FreeWith<&DeleteObject>>;
using OwnedFont = OwnedGdiObject<HFONT>;
using OwnedBrush = OwnedGdiObject<HBRUSH>;
using OwnedPen = OwnedGdiObject<HPEN>;
using OwnedBitmap = OwnedGdiObject<HBITMAP>;
using OwnedRegion = OwnedGdiObject<HRGN>;

// A memory DC from CreateCompatibleDC, deleted with DeleteDC.
using MemoryDC = Owned<HDC, FreeWith<&DeleteDC>>;
inline MemoryDC CreateMemoryDC(HDC compatibleWith) { return MemoryDC(CreateCompatibleDC(compatibleWith)); }

// An icon this code created (CreateIconIndirect and the like), destroyed with DestroyIcon.
using OwnedIcon = Owned<HICON, FreeWith<&DestroyIcon>>;
// A menu with its submenus, which go with it.
using OwnedMenu = Owned<HMENU, FreeWith<&DestroyMenu>>;

// An icon's description from GetIconInfo, and the two bitmaps GetIconInfo makes for its caller.
class IconInfo {
public:
    explicit IconInfo(HICON icon)
        : found_(GetIconInfo(icon, &info_) != FALSE), colour_(info_.hbmColor), mask_(info_.hbmMask) {}
    bool Found() const { return found_; }
    const ICONINFO& Get() const { return info_; }

private:
    ICONINFO info_{};
    bool found_;
    OwnedBitmap colour_;
    OwnedBitmap mask_;
};

// An item id list the shell allocated for us, freed with CoTaskMemFree.
using OwnedItemIdList = Owned<PIDLIST_ABSOLUTE, FreeWith<&CoTaskMemFree>>;

// Gives a region to a window (SetWindowRgn); the window owns it from then on. A region the window
// refused is deleted with its owner.
inline void GiveWindowRegion(HWND hWnd, OwnedRegion region, bool redraw) {
    if (SetWindowRgn(hWnd, region.Get(), redraw ? TRUE : FALSE)) static_cast<void>(region.Release());
}

// A DC of a window from GetDC (its client area) or GetWindowDC (the whole window), or the screen's DC
// when hWnd is null; released with ReleaseDC.
class WindowDC {
public:
    enum Area { Client, Whole };
    explicit WindowDC(HWND hWnd, Area area = Client)
        : hWnd_(hWnd), dc_(area == Whole ? GetWindowDC(hWnd) : GetDC(hWnd)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(hWnd_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND hWnd_;
    HDC dc_;
};

// BeginPaint / EndPaint: the DC and the area to paint of one WM_PAINT.
class PaintDC {
public:
    explicit PaintDC(HWND hWnd) : hWnd_(hWnd), dc_(BeginPaint(hWnd, &paint_)) {}
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    ~PaintDC() { EndPaint(hWnd_, &paint_); }
    HDC Get() const { return dc_; }
    const RECT& Area() const { return paint_.rcPaint; }

private:
    HWND hWnd_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// SelectObject, and the DC's previous object selected back at the end of the scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (previous_) SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// OLE on this thread for the scope (OleInitialize / OleUninitialize); uninitialised only when it
// was initialised here.
class OleSession {
public:
    OleSession() : result_(OleInitialize(nullptr)) {}
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    ~OleSession() {
        if (SUCCEEDED(result_)) OleUninitialize();
    }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

// GDI+ objects of the flat interface, each released by its own call.
using OwnedGpImage = Owned<Gdiplus::GpImage*, FreeWith<&Gdiplus::DllExports::GdipDisposeImage>>;
using OwnedGpBrush = Owned<Gdiplus::GpBrush*, FreeWith<&Gdiplus::DllExports::GdipDeleteBrush>>;
using OwnedGpPen = Owned<Gdiplus::GpPen*, FreeWith<&Gdiplus::DllExports::GdipDeletePen>>;
using OwnedGpFont = Owned<Gdiplus::GpFont*, FreeWith<&Gdiplus::DllExports::GdipDeleteFont>>;
using OwnedGpFontFamily = Owned<Gdiplus::GpFontFamily*, FreeWith<&Gdiplus::DllExports::GdipDeleteFontFamily>>;
using OwnedGpStringFormat = Owned<Gdiplus::GpStringFormat*, FreeWith<&Gdiplus::DllExports::GdipDeleteStringFormat>>;
using OwnedGpGraphics = Owned<Gdiplus::GpGraphics*, FreeWith<&Gdiplus::DllExports::GdipDeleteGraphics>>;

// A GDI+ Graphics drawing on a DC; empty when GDI+ refused it.
inline OwnedGpGraphics GraphicsOn(HDC dc) {
    Gdiplus::GpGraphics* graphics = nullptr;
    Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics);
    return OwnedGpGraphics(graphics);
}

// GDI+ for the owner's life: GdiplusStartup with version 1, the background thread and the external
// codecs, and GdiplusShutdown at the end when the start-up succeeded. Every GDI+ object must be gone
// by then.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        input.GdiplusVersion = 1;
        input.DebugEventCallback = nullptr;
        input.SuppressBackgroundThread = FALSE;
        input.SuppressExternalCodecs = FALSE;
        status_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    ~GdiplusSession() {
        if (Started()) Gdiplus::GdiplusShutdown(token_);
    }
    Gdiplus::Status Status() const { return status_; }
    bool Started() const { return status_ == Gdiplus::Ok; }
    ULONG_PTR Token() const { return token_; }

private:
    ULONG_PTR token_ = 0;
    Gdiplus::Status status_ = Gdiplus::GdiplusNotInitialized;
};
