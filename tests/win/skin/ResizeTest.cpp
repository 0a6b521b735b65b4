// A shown skinned window whose edge is dragged in steps, as the platform's sizing loop resizes it: after
// every step, before any queued message is dispatched, the window's own pixels at the frame's caption,
// strip and edges are the frame's, never the colour its class would erase the background with.
#include "tests/win/skin/AttachTestWindows.h"
#include "tests/win/skin/RenderTestSupport.h"

#include <sstream>

namespace {

using namespace skintest;

constexpr COLORREF kEraseColour = RGB(255, 0, 255);

// A class that redraws the whole window on every size change and would erase it in a loud colour:
// whatever part of a step the frame does not paint shows up in that colour.
const wchar_t* ErasingClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Lives as long as the class, that is the process.
        wc.hbrBackground = CreateSolidBrush(kEraseColour);
        wc.lpszClassName = L"TarnelErasingTestWindow";
        RegisterClassExW(&wc);
        return wc.lpszClassName;
    }();
    return name;
}

// Pixels of the window as it shows them, read from its own DC.
render_test::Capture OnScreen(HWND hWnd, int32_t width, int32_t height) {
    const WindowDC dc(hWnd);
    return render_test::CaptureDC(dc.Get(), 0, 0, width, height);
}

class ResizeTest : public SkinWindowTest {
protected:
    HWND NewShownSkinnedWindow() {
        const HWND hWnd = CreateWindowExW(0, ErasingClass(), L"拖动测试", WS_OVERLAPPEDWINDOW, 60, 60, 430, 305,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        windows_.push_back(hWnd);
        engine_->Attach(
            hWnd,
            {.minimizeBox = true, .maximizeBox = true, .helpButton = true, .mainMenuButton = true, .sizeBox = true});
        engine_->SetStatusText(hWnd, std::wstring(L"就绪"));
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        Pump();
        return hWnd;
    }
};

// Where a step that skipped the frame would show: the caption left and right, the banner under the
// caption buttons, the strip, the grip, the four edges and the corners.
std::vector<POINT> FrameProbes(int32_t w, int32_t h) {
    return {{w / 2, 0},      {w / 2, 2},       {10, 12},       {w - 60, 12},  {w - 20, 30},   {w - 30, 70},
            {w / 2, h - 15}, {w - 40, h - 15}, {w - 6, h - 6}, {0, h / 2},    {w - 1, h / 2}, {w - 2, h / 2},
            {w / 2, h - 1},  {w / 2, h - 2},   {1, 1},         {w - 2, h - 2}};
}

TEST_F(ResizeTest, EveryStepOfADraggedEdgeShowsTheWholeFrame) {
    const HWND hWnd = NewShownSkinnedWindow();
    struct Step {
        int32_t width, height;
    };
    std::vector<Step> steps;
    for (int32_t i = 1; i <= 8; ++i) steps.push_back({430 + 29 * i, 305 + 13 * i});  // outwards
    for (int32_t i = 1; i <= 8; ++i) steps.push_back({662 - 37 * i, 409 - 19 * i});  // and back in
    for (const Step& step : steps) {
        SetWindowPos(hWnd, nullptr, 0, 0, step.width, step.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const render_test::Capture screen = OnScreen(hWnd, step.width, step.height);
        const render_test::Capture frame = render_test::CaptureCache(hWnd, 0, 0, step.width, step.height);
        for (const POINT p : FrameProbes(step.width, step.height)) {
            std::ostringstream where;
            where << step.width << " x " << step.height << " at (" << p.x << ", " << p.y << ")";
            EXPECT_NE(screen.At(p.x, p.y), kEraseColour) << where.str();
            EXPECT_EQ(screen.At(p.x, p.y), frame.At(p.x, p.y)) << where.str();
        }
    }
    // Once the queued paints have run, the whole window is the frame (outside its rounded corners the
    // window has no pixels of its own).
    Pump();
    const Step& last = steps.back();
    const render_test::Capture screen = OnScreen(hWnd, last.width, last.height);
    const render_test::Capture frame = render_test::CaptureCache(hWnd, 0, 0, last.width, last.height);
    const OwnedRegion region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(hWnd, region.Get()), ERROR);
    int differing = 0;
    for (int32_t y = 0; y < last.height; ++y) {
        for (int32_t x = 0; x < last.width; ++x) {
            differing += PtInRegion(region.Get(), x, y) && screen.At(x, y) != frame.At(x, y);
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
