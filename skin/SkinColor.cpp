// The skin state every skinned window is painted with: one colour, or a picture and the colour sampled
// from it. Each change recomposes and invalidates every skinned window.
#include "runtime/ScopedWin32.h"
#include "skin/Engine.h"
#include "skin/OwnedImage.h"
#include "skin/Resources.h"

#include <utility>

GpImage* skinPicture = nullptr;
GpSolidFill* skinBrush = nullptr;
int32_t skinPictureWidth = 0;
int32_t skinPictureHeight = 0;
COLORREF skinPictureColor = 0;

namespace {

// In table order: recompose each window's frame and have the whole window repainted.
void RepaintAllWindows() {
    for (int32_t index = 1; index <= windowCount; ++index) {
        const SkinnedWindow* record = RecordAt(index);
        if (!record) continue;
        const HWND hWnd = record->hWnd;
        ComposeFrame(hWnd, true);
        InvalidateRect(hWnd, nullptr, TRUE);
    }
}

}  // namespace

void DropSkin(GpImage* keep) {
    GpImage* picture = std::exchange(skinPicture, nullptr);
    const OwnedGpImage dropped(picture == keep ? nullptr : picture);
    const OwnedGpBrush brush(std::exchange(skinBrush, nullptr));
}

bool SetSkinColor(COLORREF colour) {
    DropSkin(nullptr);
    skinBrush = CreateSolidFill(ColorToArgb(colour, 255));
    RepaintAllWindows();
    return true;
}

bool SetPictureFromFile(const std::wstring& path) {
    GpImage* loaded = nullptr;
    if (GdipLoadImageFromFile(path.c_str(), &loaded) != Gdiplus::Ok || !loaded)
        return false;
    // GDI+ keeps the file open while the loaded image lives; the copy releases it at once.
    const OwnedGpImage fromFile(loaded);
    GpImage* image = CopyToOwnedBitmap(fromFile.Get());
    if (!image) return false;
    UINT width = 0;
    UINT height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    SetPicture(image, static_cast<int32_t>(width), static_cast<int32_t>(height));
    return true;
}

bool SetPictureFromBytes(const ByteBuffer& data) {
    int32_t width = 0;
    int32_t height = 0;
    GpImage* image = ImageFromBytes(data, &width, &height);
    if (!image) return false;
    SetPicture(image, width, height);
    return true;
}

void SetPicture(GpImage* image, int32_t width, int32_t height) {
    DropSkin(image);
    skinPicture = image;
    skinPictureWidth = width;
    skinPictureHeight = height;
    skinPictureColor = SamplePictureColor(image);
    skinBrush = CreateSolidFill(ColorToArgb(skinPictureColor, 255));
    RepaintAllWindows();
}

COLORREF SamplePictureColor(GpImage* image) {
    COLORREF colour = 0;
    const WindowDC screen(nullptr);
    const MemoryDC memory = CreateMemoryDC(screen.Get());
    const OwnedBitmap pixel(CreateCompatibleBitmap(screen.Get(), 1, 1));
    const SelectedObject selected(memory.Get(), pixel.Get());
    {
        const OwnedGpGraphics graphics = GraphicsOn(memory.Get());
        GdipDrawImageRect(graphics.Get(), image, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    colour = GetPixel(memory.Get(), 0, 0);
    return colour;
}
