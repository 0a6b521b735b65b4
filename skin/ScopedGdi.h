#pragma once
// Scoped owners for the GDI and GDI+ handles a routine borrows or makes for the length of one call.
// None of them can be copied; each releases its handle in the way the handle was obtained.

#include "skin/GdiplusFlat.h"

#include <memory>

// A DC of a window obtained with GetDC (its client area) or GetWindowDC (the whole window), or the
// screen's DC when hWnd is null; released with ReleaseDC.
class WindowDC {
public:
    enum Area { Client, Whole };
    explicit WindowDC(HWND hWnd, Area area = Client)
        : hWnd_(hWnd), hdc_(area == Whole ? GetWindowDC(hWnd) : GetDC(hWnd)) {}
    ~WindowDC() {
        if (hdc_) ReleaseDC(hWnd_, hdc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return hdc_; }

private:
    HWND hWnd_;
    HDC hdc_;
};

// A memory DC from CreateCompatibleDC, deleted with DeleteDC.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) : hdc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (hdc_) DeleteDC(hdc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const { return hdc_; }

private:
    HDC hdc_;
};

// A GDI object (bitmap, brush, region, ...) deleted with DeleteObject.
template <typename Handle>
class GdiObject {
public:
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle get() const { return handle_; }

private:
    Handle handle_;
};

// An object selected into a DC for the scope; the DC's previous object is selected back at the end.
class SelectedObject {
public:
    SelectedObject(HDC hdc, HGDIOBJ object) : hdc_(hdc), previous_(SelectObject(hdc, object)) {}
    ~SelectedObject() {
        if (previous_) SelectObject(hdc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC hdc_;
    HGDIOBJ previous_;
};

// A GDI+ Graphics drawing on a DC, made with GdipCreateFromHDC and deleted with GdipDeleteGraphics.
class Graphics {
public:
    explicit Graphics(HDC hdc) { GdipCreateFromHDC(hdc, &graphics_); }
    ~Graphics() {
        if (graphics_) GdipDeleteGraphics(graphics_);
    }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    GpGraphics* get() const { return graphics_; }

private:
    GpGraphics* graphics_ = nullptr;
};

// A GDI+ brush of our own for one call (the gradients), deleted with GdipDeleteBrush.
struct GdipBrushDeleter {
    void operator()(GpBrush* brush) const { GdipDeleteBrush(brush); }
};
using ScopedBrush = std::unique_ptr<GpBrush, GdipBrushDeleter>;

// A GDI+ image of our own, disposed with GdipDisposeImage.
struct GdipImageDeleter {
    void operator()(GpImage* image) const { GdipDisposeImage(image); }
};
using ScopedImage = std::unique_ptr<GpImage, GdipImageDeleter>;
