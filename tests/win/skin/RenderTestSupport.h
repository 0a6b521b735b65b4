#pragma once
// What the rendering tests share: plain popup windows made skinned by hand (a record in the window
// table and the properties the frame reads), pixel captures of DCs, the sheet's own pixels and
// alpha blending computed independently of GDI+.

#include "runtime/ScopedWin32.h"
#include "skin/Accessible.h"
#include "skin/Attach.h"
#include "skin/Commands.h"
#include "skin/Compose.h"
#include "skin/ElementNames.h"
#include "skin/ElementPaint.h"
#include "skin/Elements.h"
#include "skin/FrameDpi.h"
#include "skin/FrameLayout.h"
#include "skin/FrameScale.h"
#include "skin/FrameSurfaces.h"
#include "skin/HaloText.h"
#include "skin/Imaging.h"
#include "skin/Keyboard.h"
#include "skin/Mouse.h"
#include "skin/Pages.h"
#include "skin/SkinColor.h"
#include "skin/SkinEngine.h"
#include "skin/SkinResources.h"
#include "skin/SkinnedFrame.h"
#include "skin/ToolTips.h"
#include "skin/WndProc.h"
#include "tests/win/GuiObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace render_test {

// Every WM_GETICON that a test window receives, in order: the frame asks each window it composes.
inline std::vector<HWND>& IconRequests() {
    static std::vector<HWND> requests;
    return requests;
}

inline LRESULT CALLBACK TestWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETICON) IconRequests().push_back(hWnd);
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

inline const wchar_t* TestWindowClass() {
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TarnelRenderTestWindow";
        return RegisterClassExW(&wc);
    }();
    return reinterpret_cast<const wchar_t*>(static_cast<ULONG_PTR>(atom));
}

struct FrameOptions {
    int32_t banner = 80;
    int32_t status = 26;
    bool sizeBox = true;
    bool maximized = false;
};

inline FrameElement MakeElement(int32_t group, int32_t kind, int32_t left, int32_t top, int32_t width, int32_t height,
                                std::wstring text = {}, HICON icon = nullptr, bool visible = true) {
    FrameElement element;
    element.nLeft = left;
    element.nTop = top;
    element.nWidth = width;
    element.nHeight = height;
    element.nGroup = group;
    element.nKind = kind;
    element.Text = std::move(text);
    element.hIcon = icon;
    element.bVisible = visible ? 1 : 0;
    element.RebuildHitRect();
    return element;
}

inline void AddTo(SkinnedWindow& record, FrameElement element) {
    record.nElementCount = static_cast<int32_t>(record.Elements.size()) + 1;
    element.nIndex = record.nElementCount;
    record.Elements.push_back(std::move(element));
}

// The caption buttons and status element as a window with every button gets them, before any layout:
// close, maximise, restore (hidden), minimise, main menu, help, status.
inline SkinnedWindow FullRecord() {
    SkinnedWindow record;
    record.nHotElement = -1;
    record.nPressedElement = -1;
    record.nNextTabLeft = 5;
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_CLOSE, 0, 1, 40, 19));
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_MAXIMIZE, 0, 1, 27, 19));
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_RESTORE, 0, 1, 27, 19, {}, nullptr, false));
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_MINIMIZE, 0, 1, 27, 19));
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_MAIN_MENU, 0, 1, 27, 19));
    AddTo(record, MakeElement(ELEMENT_CAPTION_BUTTON, BUTTON_HELP, 0, 1, 27, 19));
    AddTo(record, MakeElement(ELEMENT_STATUS, 0, 0, 1, 27, 19));
    record.nStatusElement = 7;
    return record;
}

// A pixel surface read back from a DC: 0x00RRGGBB per pixel, rows top first.
struct Capture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    COLORREF At(int32_t x, int32_t y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    friend bool operator==(const Capture& a, const Capture& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
    friend bool operator!=(const Capture& a, const Capture& b) { return !(a == b); }
};

inline Capture CaptureDC(HDC source, int32_t x, int32_t y, int32_t width, int32_t height) {
    Capture capture;
    capture.width = width;
    capture.height = height;
    BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    const MemoryDC memory = CreateMemoryDC(source);
    const OwnedBitmap section(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const SelectedObject selected(memory.Get(), section.Get());
    BitBlt(memory.Get(), 0, 0, width, height, source, x, y, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    capture.pixels.assign(words, words + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& p : capture.pixels) p &= 0x00FFFFFF;
    return capture;
}

inline Capture CaptureCache(HWND hWnd, int32_t x, int32_t y, int32_t width, int32_t height) {
    return CaptureDC(CacheDCOf(hWnd), x, y, width, height);
}
inline Capture CaptureBack(HWND hWnd, int32_t x, int32_t y, int32_t width, int32_t height) {
    return CaptureDC(BackDCOf(hWnd), x, y, width, height);
}

// The width and height of an icon's colour bitmap; {0, 0} when it has none.
inline SIZE IconBitmapSize(HICON icon) {
    const IconInfo info(icon);
    if (!info.Found()) return SIZE{0, 0};
    BITMAP colour{};
    GetObjectW(info.Get().hbmColor, sizeof colour, &colour);
    return SIZE{colour.bmWidth, colour.bmHeight};
}

inline COLORREF CachePixel(HWND hWnd, int32_t x, int32_t y) { return CaptureCache(hWnd, x, y, 1, 1).At(0, 0); }
inline COLORREF BackPixel(HWND hWnd, int32_t x, int32_t y) { return CaptureBack(hWnd, x, y, 1, 1).At(0, 0); }

// The sheet's pixel as stored (ARGB, not premultiplied).
inline uint32_t SheetArgb(int32_t x, int32_t y) {
    Gdiplus::ARGB argb = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(Resources().sheet.Get()), x, y, &argb);
    return argb;
}

// Source-over of a non-premultiplied ARGB pixel onto an opaque colour.
inline COLORREF Over(uint32_t argb, COLORREF below) {
    const uint32_t a = argb >> 24;
    auto mix = [a](uint32_t top, uint32_t bottom) {
        return static_cast<BYTE>((top * a + bottom * (255 - a) + 127) / 255);
    };
    return RGB(mix((argb >> 16) & 0xFF, GetRValue(below)), mix((argb >> 8) & 0xFF, GetGValue(below)),
               mix(argb & 0xFF, GetBValue(below)));
}

inline int ChannelDistance(COLORREF a, COLORREF b) {
    const int dr = std::abs(GetRValue(a) - GetRValue(b));
    const int dg = std::abs(GetGValue(a) - GetGValue(b));
    const int db = std::abs(GetBValue(a) - GetBValue(b));
    return dr > dg ? (dr > db ? dr : db) : (dg > db ? dg : db);
}

inline ::testing::AssertionResult NearColour(COLORREF actual, COLORREF expected, int tolerance) {
    if (ChannelDistance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    char text[96];
    wsprintfA(text, "colour %06X, expected %06X (tolerance %d)", static_cast<unsigned>(actual),
              static_cast<unsigned>(expected), tolerance);
    return ::testing::AssertionFailure() << text;
}

// How many pixels of the capture at (x, y) of the cache differ by more than tolerance from the sheet's
// rectangle at (sheetX, sheetY) laid over the matching pixels of below.
inline int CountSheetMismatches(const Capture& actual, const Capture& below, int32_t sheetX, int32_t sheetY,
                                int tolerance) {
    int mismatches = 0;
    for (int32_t y = 0; y < actual.height; ++y) {
        for (int32_t x = 0; x < actual.width; ++x) {
            const COLORREF expected = Over(SheetArgb(sheetX + x, sheetY + y), below.At(x, y));
            if (ChannelDistance(actual.At(x, y), expected) > tolerance) ++mismatches;
        }
    }
    return mismatches;
}

// A square icon of one opaque colour, destroyed with the holder.
class SolidIcon {
public:
    SolidIcon(int32_t size, COLORREF colour) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size;
        info.bmiHeader.biHeight = -size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const OwnedBitmap colourBitmap(
            CreateDIBSection(WindowDC(nullptr).Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        auto* words = static_cast<uint32_t*>(bits);
        const uint32_t argb = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int32_t i = 0; i < size * size; ++i) words[i] = argb;
        std::vector<BYTE> maskBits(static_cast<size_t>(size) * static_cast<size_t>(size) / 8 + 16, 0);
        const OwnedBitmap mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
        // The icon gets copies of the two bitmaps.
        ICONINFO iconInfo{TRUE, 0, 0, mask.Get(), colourBitmap.Get()};
        icon_.Reset(CreateIconIndirect(&iconInfo));
    }
    HICON get() const { return icon_.Get(); }

private:
    OwnedIcon icon_;
};

// Swaps the program icon for the length of a test.
class ProgramIconOverride {
public:
    explicit ProgramIconOverride(HICON icon) : saved_(Resources().programIcon) { Resources().programIcon = icon; }
    ~ProgramIconOverride() { Resources().programIcon = saved_; }
    ProgramIconOverride(const ProgramIconOverride&) = delete;
    ProgramIconOverride& operator=(const ProgramIconOverride&) = delete;

private:
    HICON saved_;
};

// What a loop of a thousand calls may leave above where it started: objects the system keeps for
// itself, not one per call.
inline constexpr DWORD kGdiSlack = 16;

// Test windows that are skinned by hand, destroyed after each test together with their frames.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { IconRequests().clear(); }

    void TearDown() override {
        for (HWND hWnd : windows_) DestroyWindow(hWnd);
        windows_.clear();
        SetSkinColor(0xD2B30E);
    }

    HWND NewWindow(int32_t width = 430, int32_t height = 305, const wchar_t* title = L"") {
        const HWND hWnd = CreateWindowExW(0, TestWindowClass(), title, WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(hWnd);
        // A frame with every figure at zero and no element, as composing needs one.
        EXPECT_NE(InstallFrame(hWnd), nullptr);
        return hWnd;
    }

    // Gives the window's frame the given record and the figures the frame reads.
    static void Skin(HWND hWnd, SkinnedWindow record, FrameOptions options = {}) {
        SkinnedFrame* frame = FrameOf(hWnd);
        ASSERT_NE(frame, nullptr);
        record.hWnd = hWnd;
        frame->record = record;
        frame->bannerHeight = options.banner;
        frame->statusHeight = options.status;
        frame->sizeBox = options.sizeBox;
        frame->maximized = options.maximized;
    }

    // A skinned window with every caption button and a status element, composed once.
    HWND NewFullWindow(FrameOptions options = {}, const wchar_t* title = L"") {
        const HWND hWnd = NewWindow(430, 305, title);
        Skin(hWnd, FullRecord(), options);
        ComposeFrame(hWnd, true);
        return hWnd;
    }

    static SkinnedWindow& RecordOf(HWND hWnd) { return *SkinnedRecord(hWnd); }
    static FrameElement& ElementOf(HWND hWnd, int32_t index) { return RecordOf(hWnd).Element(index); }

private:
    std::vector<HWND> windows_;
};

}  // namespace render_test
