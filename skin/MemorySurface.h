#pragma once
// A memory DC and the bitmap selected into it, owned together. The bitmap the DC came with goes back in
// before the bitmap is deleted, and the DC goes last.

#include "runtime/ScopedWin32.h"

#include <windows.h>

#include <cstdint>
#include <utility>

class MemorySurface {
public:
    MemorySurface() = default;
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
    ~MemorySurface() { DropBitmap(); }

    HDC DC() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    void SetDC(MemoryDC dc) { dc_ = std::move(dc); }
    // Selects the bitmap into the DC, deleting the one selected before.
    void SetBitmap(OwnedBitmap bitmap) {
        DropBitmap();
        original_ = SelectObject(dc_.Get(), bitmap.Get());
        bitmap_ = std::move(bitmap);
    }
    // Back to no DC and no bitmap.
    void Reset() {
        DropBitmap();
        dc_.Reset();
    }
    void DropBitmap() {
        if (!bitmap_) return;
        SelectObject(dc_.Get(), original_);
        bitmap_.Reset();
        original_ = nullptr;
    }

private:
    MemoryDC dc_;
    OwnedBitmap bitmap_;
    HGDIOBJ original_ = nullptr;
};

// The layout of every DIB the engine makes to hold or read pixels: 32 bits a pixel, rows top first.
inline BITMAPINFO TopDownDibInfo(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Copies a rectangle between two DCs at the same coordinates.
inline void CopyRect(HDC to, HDC from, int32_t x, int32_t y, int32_t width, int32_t height) {
    BitBlt(to, x, y, width, height, from, x, y, SRCCOPY);
}
