#pragma once
// A memory DC and the bitmap selected into it, owned together. The bitmap the DC came with goes back in
// before the bitmap is deleted, and the DC goes last.

#include "runtime/ScopedWin32.h"

#include <windows.h>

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
