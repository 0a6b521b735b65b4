// Prints the time per call of ComposeFrame (forced) at the main window's size, at that size on a
// 200 % display (192 DPI, drawn from the 2x sheet) and at a full-screen size, with the plain colour and
// with a skin picture, and of RepaintElement on a caption button.
#include "bench/win/Clock.h"
#include "skin/Engine.h"
#include "skin/FrameScale.h"
#include "skin/Properties.h"
#include "skin/Resources.h"

#include <cstdio>

namespace {

FrameElement Element(int32_t group, int32_t kind, int32_t width, int32_t height, const char* text) {
    FrameElement element;
    element.nTop = 1;
    element.nWidth = width;
    element.nHeight = height;
    element.nGroup = group;
    element.nKind = kind;
    element.Text = text;
    element.bVisible = 1;
    element.RebuildHitRect();
    return element;
}

// A popup window with the main window's elements: four caption buttons, a status text and three tabs.
HWND SkinnedWindowOf(int32_t width, int32_t height) {
    const HWND hWnd = CreateWindowExW(0, L"STATIC", L"TarnelTXT 2.0", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    SkinnedWindow record;
    record.hWnd = hWnd;
    for (const int32_t kind : {BUTTON_CLOSE, BUTTON_MAXIMIZE, BUTTON_MINIMIZE, BUTTON_HELP}) {
        record.Elements.push_back(Element(ELEMENT_CAPTION_BUTTON, kind, kind == BUTTON_CLOSE ? 40 : 27, 19, ""));
    }
    record.Elements.push_back(Element(ELEMENT_STATUS, 0, 27, 19, "就绪"));
    record.nStatusElement = static_cast<int32_t>(record.Elements.size());
    int32_t left = 5;
    for (const char* name : {"文本切割", "文本替换", "皮肤设置"}) {
        FrameElement tab = Element(ELEMENT_PAGE_TAB, 0, 60, 52, name);
        tab.nLeft = left;
        tab.nTop = 27;
        tab.hIcon = defaultPageIcon;
        tab.RebuildHitRect();
        left += 60;
        record.Elements.push_back(tab);
    }
    record.nElementCount = static_cast<int32_t>(record.Elements.size());
    for (int32_t i = 0; i < record.nElementCount; ++i) record.Elements[static_cast<size_t>(i)].nIndex = i + 1;
    const int32_t index = WindowTable->Append(record);
    RecountWindows();
    SetWindowValue(hWnd, prop::DUIIndex, index);
    SetWindowValue(hWnd, prop::BannerHeight, 80);
    SetWindowValue(hWnd, prop::StatusHeight, 26);
    SetWindowValue(hWnd, prop::SizeBox, 1);
    return hWnd;
}

template <typename Call>
void Report(const char* what, int calls, Call call) {
    call();  // the first call makes the surfaces
    const double start = Seconds();
    for (int i = 0; i < calls; ++i) call();
    const double perCall = (Seconds() - start) / calls;
    std::printf("%-44s %10.1f us per call (%d calls)\n", what, perCall * 1e6, calls);
}

// A 300 x 120 picture of soft diagonal colour bands.
GpImage* BandPicture() {
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(300, 120, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    for (int32_t y = 0; y < 120; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
            const auto shade = static_cast<Gdiplus::ARGB>((x + y) % 256);
            GdipBitmapSetPixel(bitmap, x, y, 0xFF000000 | (shade << 16) | (0x60 << 8) | (255 - shade));
        }
    }
    return bitmap;
}

}  // namespace

int main() {
    CreateWindowTable();
    StartSkinEngine();
    const HWND small = SkinnedWindowOf(430, 305);
    const HWND large = SkinnedWindowOf(1920, 1040);
    const HWND doubled = SkinnedWindowOf(860, 610);
    ApplyFrameDpi(doubled, 192);

    Report("ComposeFrame 430 x 305, colour", 300, [&] { ComposeFrame(small, true); });
    Report("ComposeFrame 860 x 610 at 2x, colour", 300, [&] { ComposeFrame(doubled, true); });
    Report("ComposeFrame 1920 x 1040, colour", 60, [&] { ComposeFrame(large, true); });
    SetPicture(BandPicture(), 300, 120);
    Report("ComposeFrame 430 x 305, picture", 300, [&] { ComposeFrame(small, true); });
    Report("ComposeFrame 860 x 610 at 2x, picture", 300, [&] { ComposeFrame(doubled, true); });
    Report("ComposeFrame 1920 x 1040, picture", 60, [&] { ComposeFrame(large, true); });

    SkinnedWindow& record = WindowTable->Record(1);
    Report("RepaintElement caption button, hover", 2000, [&] {
        record.Element(1).bHover ^= 1;
        RepaintElement(small, 1);
    });
    Report("RepaintElement page tab, hover", 2000, [&] {
        record.Element(6).bHover ^= 1;
        RepaintElement(small, 6);
    });

    for (const HWND hWnd : {small, large, doubled}) {
        ReleaseFrameCache(hWnd);
        DestroyWindow(hWnd);
    }
    ReleaseWindowTable();
    return 0;
}
