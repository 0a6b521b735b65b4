// Where the time of drawing the frame goes, under Wine or on Windows: ComposeFrame (forced) per call
// and per step at the main window's size and full-screen, at 100 % and at 200 % (192 DPI, drawn from the
// 2x sheet), with the plain colour and with a skin picture; composes at a new size each time, as while
// an edge is dragged; the copy of the frame to the screen; RepaintElement of a caption button, a page
// tab and the status text; and the GDI and USER objects of the process before and after 1,000 composes.
// It prints figures and never fails.
#include "bench/win/Clock.h"
#include "runtime/ScopedWin32.h"
#include "skin/ComposeSteps.h"
#include "skin/Compose.h"
#include "skin/ElementPaint.h"
#include "skin/FrameLayout.h"
#include "skin/SkinColor.h"
#include "skin/SkinEngine.h"
#include "skin/WndProc.h"
#include "skin/FrameScale.h"
#include "skin/SkinResources.h"
#include "tests/win/GuiObjects.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr auto kStepCount = static_cast<size_t>(ComposeStep::Count);

constexpr const char* kStepNames[kStepCount] = {
    "surfaces (DC, bitmaps)", "background fill", "picture and fades", "gloss stretch", "status strip and grip",
    "client panel",           "border pieces",   "back buffer copy",  "icon",          "title and its halo",
    "caption buttons",        "page tabs",       "status text",       "region",
};

// Time spent in each step over the calls measured so far.
struct StepClock {
    std::array<double, kStepCount> seconds{};
    double lastMark = 0;
};
StepClock* stepClock = nullptr;

void OnStep(ComposeStep finished) {
    if (!stepClock) return;
    const double now = Seconds();
    stepClock->seconds[static_cast<size_t>(finished)] += now - stepClock->lastMark;
    stepClock->lastMark = now;
}

FrameElement Element(int32_t group, int32_t kind, int32_t width, int32_t height, const wchar_t* text) {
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

// A shown popup window with the main window's elements: four caption buttons, a status text and three
// tabs, laid out for the DPI.
HWND SkinnedWindowOf(int32_t width, int32_t height, int32_t dpi) {
    const HWND hWnd = CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"TarnelTXT分割器 V2.0", WS_POPUP, 0, 0, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SkinnedFrame& frame = *InstallFrame(hWnd);
    SkinnedWindow& record = frame.record;
    for (const int32_t kind : {BUTTON_CLOSE, BUTTON_MAXIMIZE, BUTTON_MINIMIZE, BUTTON_HELP}) {
        record.Elements.push_back(Element(ELEMENT_CAPTION_BUTTON, kind, kind == BUTTON_CLOSE ? 40 : 27, 19, L""));
    }
    record.Elements.push_back(Element(ELEMENT_STATUS, 0, 27, 19, L"就绪"));
    record.nStatusElement = static_cast<int32_t>(record.Elements.size());
    for (const wchar_t* name : {L"文本切割", L"文本替换", L"皮肤设置"}) {
        FrameElement tab = Element(ELEMENT_PAGE_TAB, 0, 60, 52, name);
        tab.hIcon = Resources().defaultPageIcon;
        record.Elements.push_back(tab);
    }
    record.nElementCount = static_cast<int32_t>(record.Elements.size());
    for (int32_t i = 0; i < record.nElementCount; ++i) record.Elements[static_cast<size_t>(i)].nIndex = i + 1;
    frame.bannerHeight = 80;
    frame.statusHeight = 26;
    frame.sizeBox = true;
    ApplyFrameDpi(hWnd, dpi);
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    return hWnd;
}

// Per-call times of a routine: the median, the fastest and the mean, in milliseconds.
struct CallTimes {
    double median = 0, fastest = 0, mean = 0;
};

template <typename Call>
CallTimes TimeCalls(int calls, Call call) {
    call();  // the first call makes the surfaces and whatever is made once
    std::vector<double> times;
    times.reserve(static_cast<size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        const double start = Seconds();
        call();
        times.push_back((Seconds() - start) * 1e3);
    }
    std::sort(times.begin(), times.end());
    CallTimes result;
    result.median = times[times.size() / 2];
    result.fastest = times.front();
    for (const double t : times) result.mean += t;
    result.mean /= static_cast<double>(times.size());
    return result;
}

void PrintCall(const char* what, const CallTimes& times, int calls) {
    std::printf("%-52s %8.3f ms median %8.3f ms fastest %8.3f ms mean (%d calls)\n", what, times.median, times.fastest,
                times.mean, calls);
}

// The forced compose of one window, then where its time went, step by step (the mean per call).
void ReportCompose(const char* what, HWND hWnd, int calls) {
    StepClock clock;
    stepClock = &clock;
    const CallTimes times = TimeCalls(calls, [&] {
        clock.lastMark = Seconds();
        ComposeFrame(hWnd, true);
    });
    stepClock = nullptr;
    PrintCall(what, times, calls);
    // The per-step clock runs over one more call than the totals: the first, made before the timing.
    std::printf("    per step (mean ms):");
    for (size_t step = 0; step < kStepCount; ++step) {
        std::printf("%s %s %.3f", step == 0 ? "" : ";", kStepNames[step], clock.seconds[step] * 1e3 / (calls + 1));
    }
    std::printf("\n");
    const WindowDC screen(hWnd);
    const CallTimes copy = TimeCalls(calls, [&] {
        CopyCacheToDC(hWnd, screen.Get());
        GdiFlush();
    });
    PrintCall("    copy of the whole frame to the screen", copy, calls);
}

// Unforced composes at a new size every time, as the platform's sizing loop asks for them while an edge
// is dragged: the width and height grow by one pixel a step.
void ReportDrag(const char* what, HWND hWnd, int32_t width, int32_t height, int steps) {
    int step = 0;
    const CallTimes times = TimeCalls(steps, [&] {
        ++step;
        SetWindowPos(hWnd, nullptr, 0, 0, width + step % 64, height + step % 48,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        ComposeFrame(hWnd, false);
    });
    PrintCall(what, times, steps);
}

constexpr int kRepaints = 300;

void ReportRepaints(const char* where, HWND hWnd) {
    SkinnedWindow& record = *SkinnedRecord(hWnd);
    char what[96];
    std::snprintf(what, sizeof what, "RepaintElement caption button, hover, %s", where);
    PrintCall(what,
              TimeCalls(kRepaints,
                        [&] {
                            record.Element(1).bHover ^= 1;
                            RepaintElement(hWnd, 1);
                        }),
              kRepaints);
    std::snprintf(what, sizeof what, "RepaintElement page tab, hover, %s", where);
    PrintCall(what,
              TimeCalls(kRepaints,
                        [&] {
                            record.Element(6).bHover ^= 1;
                            RepaintElement(hWnd, 6);
                        }),
              kRepaints);
    std::snprintf(what, sizeof what, "RepaintElement status text, new text, %s", where);
    int count = 0;
    PrintCall(what, TimeCalls(kRepaints, [&] {
                  record.Element(5).Text = (++count % 2) ? L"正在分割：12 / 40 个" : L"正在分割：13 / 40 个";
                  RepaintElement(hWnd, 5);
              }),
              kRepaints);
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

void PrintObjects(const char* when) {
    const HANDLE process = GetCurrentProcess();
    std::printf("%-52s GetGuiResources: %lu GDI, %lu USER; GDI handle table: %lu; windows: %lu\n", when,
                GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS), GdiObjectCount(),
                ProcessWindowCount());
}

struct Size {
    const char* name;
    int32_t width, height, dpi;
    int calls;
};

}  // namespace

int main() {
    StartSkinEngine();
    ListenToComposeSteps(OnStep);

    const Size sizes[] = {
        {"430 x 305", 430, 305, 96, 100},
        {"1920 x 1040", 1920, 1040, 96, 20},
        {"860 x 610 at 2x", 860, 610, 192, 40},
        {"3840 x 2080 at 2x", 3840, 2080, 192, 6},
    };
    std::vector<HWND> windows;
    for (const Size& size : sizes) windows.push_back(SkinnedWindowOf(size.width, size.height, size.dpi));

    for (const bool picture : {false, true}) {
        if (picture) SetPicture(BandPicture(), 300, 120);
        for (size_t i = 0; i < std::size(sizes); ++i) {
            char what[96];
            std::snprintf(what, sizeof what, "ComposeFrame %s, %s", sizes[i].name, picture ? "picture" : "colour");
            ReportCompose(what, windows[i], sizes[i].calls);
        }
    }
    SetSkinColor(0xD2B30E);

    ReportDrag("ComposeFrame at a new size (drag) from 430 x 305", windows[0], 430, 305, 100);
    ReportDrag("ComposeFrame at a new size (drag) from 1920 x 1040", windows[1], 1920, 1040, 20);
    ReportDrag("ComposeFrame at a new size (drag) from 860 x 610 at 2x", windows[2], 860, 610, 40);
    SetWindowPos(windows[0], nullptr, 0, 0, 430, 305, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(windows[2], nullptr, 0, 0, 860, 610, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ComposeFrame(windows[0], true);
    ComposeFrame(windows[2], true);

    ReportRepaints("430 x 305", windows[0]);
    ReportRepaints("860 x 610 at 2x", windows[2]);

    PrintObjects("objects before 1,000 composes");
    for (int i = 0; i < 500; ++i) {
        ComposeFrame(windows[0], true);
        SetWindowPos(windows[0], nullptr, 0, 0, 430 + i % 64, 305 + i % 48, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ComposeFrame(windows[0], false);
    }
    PrintObjects("objects after 1,000 composes");

    for (const HWND hWnd : windows) DestroyWindow(hWnd);
    return 0;
}
