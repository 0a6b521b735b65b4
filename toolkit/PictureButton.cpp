/*
 * Owner-draws a push button on top of the standard BUTTON control, which keeps its own clicking
 * behaviour. A subclass hooks the control's messages for hover tracking and the Enter key.
 * OnDrawItem paints a rounded, vertically shaded face with the caption in a font shrunk to fit.
 * The face is built in a memory bitmap and copied to the screen in one step.
 */
#include "toolkit/PictureButton.h"

#include "runtime/NativeTextWin32.h"
#include "runtime/ScopedWin32.h"
#include "toolkit/Fonts.h"
#include "toolkit/Window.h"

#include <commctrl.h>

#include <algorithm>

namespace {

struct FaceColors {
    COLORREF top;
    COLORREF bottom;
};

constexpr FaceColors kNormalFace{RGB(252, 253, 255), RGB(200, 219, 242)};
constexpr FaceColors kHoverFace{RGB(255, 255, 255), RGB(172, 206, 246)};
constexpr FaceColors kPressedFace{RGB(160, 192, 232), RGB(214, 228, 247)};
constexpr COLORREF kBorderColor = RGB(74, 118, 172);
constexpr COLORREF kCaptionColor = RGB(22, 48, 92);
constexpr COLORREF kDisabledCaptionColor = RGB(150, 150, 150);
constexpr int kCornerDiameter = 8;

COLORREF Blend(COLORREF from, COLORREF to, int step, int steps) {
    // Interpolates each channel linearly: step 0 gives from, a step equal to steps gives to, and
    // steps of 0 is treated as 1.
    auto channel = [&](int a, int b) { return a + (b - a) * step / std::max(steps, 1); };
    return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
               channel(GetBValue(from), GetBValue(to)));
}

// The caption's size follows the button's: large on the big square buttons, the dialog size on the
// flat ones, and small enough that the caption, measured at the window's DPI, fits across the face.
OwnedFont CaptionFont(HDC dc, const RECT& face, const std::wstring& caption, int dpi) {
    const int width = face.right - face.left - ScaleFigure(8, dpi);
    const int smallest = ScaleFigure(9, dpi);
    // Starts at two sevenths of the face's height (a face 70 high gives 20) within the clamp, and
    // tries one pixel smaller each time until the caption fits or the smallest size is reached.
    for (int height =
             std::clamp(static_cast<int>(face.bottom - face.top) * 2 / 7, ScaleFigure(12, dpi), ScaleFigure(20, dpi));
         ; --height) {
        OwnedFont font = CreateSpecifiedFont(FontSpec{L"宋体", -height, FW_BOLD});
        SelectedObject select(dc, font.Get());
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
        // The lower bound ends the loop even for a caption that never fits.
        if (extent.cx <= width || height <= smallest) {
            return font;
        }
    }
}

void DrawFace(HDC dc, const RECT& area, COLORREF background, const FaceColors& colors) {
    OwnedBrush backgroundBrush(CreateSolidBrush(background));
    FillRect(dc, &area, backgroundBrush.Get());

    OwnedRegion face(
        CreateRoundRectRgn(area.left, area.top, area.right + 1, area.bottom + 1, kCornerDiameter, kCornerDiameter));
    SelectClipRgn(dc, face.Get());
    const int height = area.bottom - area.top;
    // One brush per pixel row, clipped to the rounded face, blends from the top colour to the
    // bottom one; a face of one row uses the top colour.
    for (int y = 0; y < height; ++y) {
        OwnedBrush line(CreateSolidBrush(Blend(colors.top, colors.bottom, y, height - 1)));
        RECT row{area.left, area.top + y, area.right, area.top + y + 1};
        FillRect(dc, &row, line.Get());
    }
    SelectClipRgn(dc, nullptr);
    OwnedBrush border(CreateSolidBrush(kBorderColor));
    FrameRgn(dc, face.Get(), border.Get(), 1, 1);
}

}  // namespace

std::wstring PictureButton::Caption() const { return GetNativeText(hWnd_); }

void PictureButton::SetCaption(const std::wstring& caption) {
    SetNativeText(hWnd_, caption);
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

void PictureButton::Create(const ControlRow& row, const CreationSite& site) {
    // Hover state from any earlier native window is cleared before a new one is made.
    hover_.Reset();
    if (CreateNative(L"BUTTON", row, site, WS_TABSTOP | BS_OWNERDRAW, 0)) {
        SubclassToTarget(hWnd_, this);
    }
}

void PictureButton::OnCommand(WORD code) {
    if (code == BN_CLICKED && onClick) {
        onClick();
    }
}

bool PictureButton::HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Every message passes the hover tracker first, whatever is done with it after.
    hover_.Follow(hWnd, message);
    switch (message) {
    case WM_GETDLGCODE:
        // The dialog manager would turn Enter into a default button's command sent to the top window,
        // which has none; the focused button takes the key itself.
        if (lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN && wParam == VK_RETURN) {
            // Keeps the button's own codes and adds DLGC_WANTMESSAGE so IsDialogMessage hands
            // Enter to the button as WM_KEYDOWN.
            result = DefSubclassProc(hWnd, message, wParam, lParam) | DLGC_WANTMESSAGE;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        // Enter presses the button once, as a click does; a held key does not repeat it.
        if (wParam == VK_RETURN && (lParam & (1 << 30)) == 0) {
            // The same BN_CLICKED notification a mouse click sends, so the parent sees a click.
            SendMessageW(GetParent(hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hWnd), BN_CLICKED),
                         reinterpret_cast<LPARAM>(hWnd));
            result = 0;
            return true;
        }
        return false;
    default:
        // The button's own procedure still runs: it presses, captures and clicks.
        return false;
    }
}

bool PictureButton::OnDrawItem(const DRAWITEMSTRUCT& item) {
    const RECT area = item.rcItem;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // An empty rectangle paints nothing but still counts as drawn.
    if (width <= 0 || height <= 0) {
        return true;
    }
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool disabled = (item.itemState & ODS_DISABLED) != 0;

    // Drawing off screen and copying once keeps the face from flickering through its background
    // fill.
    const MemoryDC memory = CreateMemoryDC(item.hDC);
    OwnedBitmap bitmap(CreateCompatibleBitmap(item.hDC, width, height));
    SelectedObject selectBitmap(memory.Get(), bitmap.Get());
    const RECT local{0, 0, width, height};
    DrawFace(memory.Get(), local, Owner()->BackgroundColor(),
             pressed ? kPressedFace : (hover_.Hovering() ? kHoverFace : kNormalFace));

    std::wstring caption = Caption();
    OwnedFont font = CaptionFont(memory.Get(), local, caption, Owner()->Dpi());
    SelectedObject selectFont(memory.Get(), font.Get());
    SetBkMode(memory.Get(), TRANSPARENT);
    SetTextColor(memory.Get(), disabled ? kDisabledCaptionColor : kCaptionColor);
    RECT text = local;
    if (pressed) {
        // The pressed caption moves one pixel right and down.
        OffsetRect(&text, 1, 1);
    }
    DrawTextW(memory.Get(), caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = local;
        // The focus rectangle sits three DPI-scaled units inside the edge.
        InflateRect(&focus, -ScaleFigure(3, Owner()->Dpi()), -ScaleFigure(3, Owner()->Dpi()));
        DrawFocusRect(memory.Get(), &focus);
    }
    BitBlt(item.hDC, area.left, area.top, width, height, memory.Get(), 0, 0, SRCCOPY);
    return true;
}
