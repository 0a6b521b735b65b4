// The skin colour and picture: what each change leaves in the skin state, that a picture file is free
// again once loaded, and that every skinned window is recomposed in table order.
#include "tests/win/skin/RenderTestSupport.h"


#include <cstring>
#include <string>

namespace {

using namespace render_test;

// Returns the skin brush's colour as packed ARGB (0xAARRGGBB), the form the tests compare against;
// argb starts at 0, and the call's status is not checked.
Gdiplus::ARGB SkinBrushColour() {
    Gdiplus::ARGB argb = 0;
    GdipGetSolidFillColor(Resources().skinBrush.Get(), &argb);
    return argb;
}

// A 24-bit bottom-up BMP file of one colour, written out byte by byte.
ByteBuffer SolidBmp(int32_t width, int32_t height, COLORREF colour) {
    // Each BMP row is padded to a multiple of 4 bytes: width 17 gives 51 bytes, rounded up to 52;
    // width 8 gives 24, which stays 24.
    const int32_t stride = (width * 3 + 3) & ~3;
    const int32_t pixelBytes = stride * height;
    // 54 is the 14-byte file header plus the 40-byte info header. The buffer starts zero-filled,
    // so every field not written below (compression, resolution, palette counts) is 0, which means
    // uncompressed BI_RGB.
    std::string file(static_cast<size_t>(54 + pixelBytes), '\0');
    // Header fields are little-endian, so the low byte goes first; put32 is two put16 calls, low
    // half first.
    auto put16 = [&](size_t at, uint32_t v) {
        file[at] = char(v & 0xFF);
        file[at + 1] = char((v >> 8) & 0xFF);
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    // The size field covers the whole file. After it come the pixel-data offset (54), the header
    // size (40), the width and a positive height (rows run bottom-up), 1 plane, 24 bits per pixel,
    // and the pixel byte count.
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, static_cast<uint32_t>(pixelBytes));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(54 + y * stride + x * 3);
            // Pixels are stored blue, green, red, so RGB(200, 40, 90) is written as the bytes 90,
            // 40, 200.
            file[at] = char(GetBValue(colour));
            file[at + 1] = char(GetGValue(colour));
            file[at + 2] = char(GetRValue(colour));
        }
    }
    return ByteBuffer(std::move(file));
}

// GetTempPathW ends the folder with a backslash, so the name is appended directly.
std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

// CREATE_ALWAYS truncates any older file. The handle is closed before returning, so no later check
// that the file is free sees the test's own handle. It reports success only if every byte was
// written.
bool WriteWholeFile(const std::wstring& path, const ByteBuffer& data) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(file);
    return written == static_cast<DWORD>(data.size());
}

// The single colour of every test picture, so sampled colours and drawn pixels can be compared
// with it exactly.
constexpr COLORREF kPictureColour = RGB(200, 40, 90);

using SkinColor = RenderTest;

// The COLORREF 0xD2B30E holds R=0x0E, G=0xB3, B=0xD2; at full alpha that becomes the ARGB
// 0xFF0EB3D2. Setting a colour must also drop a picture loaded before it.
TEST_F(SkinColor, ColourReplacesPictureAndBrush) {
    ASSERT_TRUE(SetPictureFromBytes(SolidBmp(8, 8, kPictureColour)));
    ASSERT_NE(Resources().picture.Get(), nullptr);
    EXPECT_TRUE(SetSkinColor(0xD2B30E));
    EXPECT_EQ(Resources().picture.Get(), nullptr);
    EXPECT_EQ(SkinBrushColour(), 0xFF0EB3D2u);
}

// A loaded picture gives its pixel size and its sampled colour, and the brush takes that colour at
// alpha 255.
TEST_F(SkinColor, PictureFromBytesSetsSizeAndSampledColour) {
    ASSERT_TRUE(SetPictureFromBytes(SolidBmp(40, 30, kPictureColour)));
    EXPECT_NE(Resources().picture.Get(), nullptr);
    EXPECT_EQ(Resources().pictureWidth, 40);
    EXPECT_EQ(Resources().pictureHeight, 30);
    EXPECT_EQ(Resources().pictureColor, kPictureColour);
    EXPECT_EQ(SkinBrushColour(), static_cast<Gdiplus::ARGB>(ColorToArgb(kPictureColour, 255)));
}

// Text bytes, an empty buffer and a missing file each fail, and the skin keeps the brush object
// itself, not just its colour.
TEST_F(SkinColor, FailedLoadsLeaveTheSkinAlone) {
    SetSkinColor(0x336699);
    const GpSolidFill* brush = Resources().skinBrush.Get();
    EXPECT_FALSE(SetPictureFromBytes(ByteBuffer("no picture", 10)));
    EXPECT_FALSE(SetPictureFromBytes(ByteBuffer()));
    EXPECT_FALSE(SetPictureFromFile(TempPath(L"没有这个文件.png")));
    EXPECT_EQ(Resources().skinBrush.Get(), brush);
    EXPECT_EQ(Resources().picture.Get(), nullptr);
    EXPECT_EQ(SkinBrushColour(), static_cast<Gdiplus::ARGB>(ColorToArgb(0x336699, 255)));
}

// The file is written, loaded, then deleted at once; the deletion succeeding shows that loading
// kept no handle on it.
TEST_F(SkinColor, PictureFileIsFreeOnceLoaded) {
    const std::wstring path = TempPath(L"皮肤图片.bmp");  // a GBK name reaches the file as itself
    ASSERT_TRUE(WriteWholeFile(path, SolidBmp(64, 48, kPictureColour)));
    ASSERT_TRUE(SetPictureFromFile(path));
    EXPECT_EQ(Resources().pictureWidth, 64);
    EXPECT_EQ(Resources().pictureHeight, 48);
    EXPECT_EQ(Resources().pictureColor, kPictureColour);
    EXPECT_TRUE(DeleteFileW(path.c_str())) << "the picture file is still held open";
    // Drawing the picture after its file is gone still works: the picture has its own pixels.
    const HWND hWnd = NewFullWindow({120, 26, true, false});
    // The cached composition at (400, 100) must show the picture's colour exactly, drawn from the
    // loaded copy after the file is gone.
    EXPECT_EQ(CachePixel(hWnd, 400, 100), kPictureColour);
}

// Width 17 gives padded rows (51 bytes of pixels in a 52-byte stride), yet the sample must still
// be the one colour exactly.
TEST_F(SkinColor, SampleOfOneColourIsThatColour) {
    const OwnedGpImage image(ImageFromBytes(SolidBmp(17, 5, RGB(10, 200, 30))));
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(SamplePictureColor(image.Get()), RGB(10, 200, 30));
}

// A colour change and then a picture change must each request icons for all three windows in
// creation order, recompose every cache and invalidate every window.
TEST_F(SkinColor, EveryChangeRecomposesEverySkinnedWindowInTableOrder) {
    const HWND first = NewFullWindow();
    const HWND second = NewFullWindow();
    const HWND third = NewFullWindow();
    const HWND order[] = {first, second, third};
    for (const HWND hWnd : order) {
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);  // a hidden window keeps no update region
        // Clears the update region, so that GetUpdateRect later proves the change itself
        // invalidated the window.
        ValidateRect(hWnd, nullptr);
    }
    auto change = [](int step) {
        if (step == 0)
            SetSkinColor(0x00FF00);
        else
            SetPictureFromBytes(SolidBmp(8, 8, kPictureColour));
    };
    for (int step = 0; step < 2; ++step) {
        // A magenta marker in each cache; finding 0xF6F6F8 there afterwards shows that the cache
        // was recomposed, not left as it was.
        for (const HWND hWnd : order) SetPixel(CacheDCOf(hWnd), 200, 150, RGB(255, 0, 255));
        // Cleared so that only the requests made by this change are compared.
        IconRequests().clear();
        change(step);
        EXPECT_EQ(IconRequests(), std::vector<HWND>(std::begin(order), std::end(order))) << "step " << step;
        for (const HWND hWnd : order) {
            EXPECT_EQ(CachePixel(hWnd, 200, 150), 0xF6F6F8u) << "step " << step;  // recomposed, forced
            RECT update{};
            EXPECT_TRUE(GetUpdateRect(hWnd, &update, FALSE)) << "step " << step;
            // Validated again, so the next step starts with no update region.
            ValidateRect(hWnd, nullptr);
        }
    }
    // Left of the small picture the background has the picture's colour, under the gloss.
    EXPECT_TRUE(NearColour(CachePixel(first, 100, 70), Over(SheetArgb(50, 70), kPictureColour), 3));
}

// A colour is set once before counting, so whatever the first change creates already exists. The
// 1000 changes may leave at most kGdiSlack extra objects.
TEST_F(SkinColor, NoGdiObjectsPileUpOverColourChanges) {
    NewFullWindow();
    SetSkinColor(0x102030);
    const DWORD before = GdiObjectCount();
    for (int i = 0; i < 1000; ++i) SetSkinColor(static_cast<COLORREF>(i * 0x010203));
    EXPECT_LE(GdiObjectCount(), before + kGdiSlack);
}

}  // namespace
