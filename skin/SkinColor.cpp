// The skin state every skinned window is painted with: one colour, or a picture and the colour sampled
// from it. Each change recomposes and invalidates every skinned window.
#include "skin/SkinColor.h"

#include "runtime/ScopedWin32.h"
#include "skin/Compose.h"
#include "skin/Imaging.h"
#include "skin/OwnedImage.h"
#include "skin/SkinResources.h"
#include "skin/SkinnedFrame.h"

#include <utility>
#include <vector>

namespace {

// In attach order: recompose each window's frame and have the whole window repainted. The windows are
// copied out first: composing asks each for its title and icon, which runs its code.
void RepaintAllWindows() {
    std::vector<HWND> windows;
    for (const SkinnedFrame* frame : Resources().frames) windows.push_back(frame->hWnd);
    for (HWND hWnd : windows) {
        ComposeFrame(hWnd, true);
        InvalidateRect(hWnd, nullptr, TRUE);
    }
}

}  // namespace

void DropSkin(GpImage* keep) {
    SkinResources& resources = Resources();
    if (resources.picture.Get() == keep) (void)resources.picture.Release();
    resources.picture.Reset();
    resources.skinBrush.Reset();
}

bool SetSkinColor(COLORREF colour) {
    DropSkin(nullptr);
    Resources().skinBrush.Reset(CreateSolidFill(ColorToArgb(colour, 255)));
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
    SkinResources& resources = Resources();
    resources.picture.Reset(image);
    resources.pictureWidth = width;
    resources.pictureHeight = height;
    resources.pictureColor = SamplePictureColor(image);
    resources.skinBrush.Reset(CreateSolidFill(ColorToArgb(resources.pictureColor, 255)));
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
