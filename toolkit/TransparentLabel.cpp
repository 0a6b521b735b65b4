/*
 * Draws a caption over whatever the parent window paints beneath it. Create takes the font, colour
 * and alignment from the row. SetCaption, SetTextColor and ApplyDpi store the new state and
 * invalidate. Each WM_PAINT or WM_PRINTCLIENT comes through HandleMessage to Paint. Paint builds
 * the picture in a memory bitmap: the parent's background first, then the text, single-line
 * through DrawTextW or wrapped through WrapLines and DrawWrapped.
 */
#include "toolkit/TransparentLabel.h"

#include "toolkit/Fonts.h"
#include "toolkit/SelfPaint.h"
#include "toolkit/Window.h"

#include <string>
#include <vector>

namespace {

constexpr wchar_t kClass[] = L"TarnelTransparentLabel";

UINT TextFormat(const ControlRow& row) {
    // DT_NOPREFIX shows an ampersand as itself instead of underlining the next character.
    UINT format = DT_NOPREFIX;
    switch (row.align) {
    case Align::Left:
        format |= DT_LEFT;
        break;
    case Align::Center:
        format |= DT_CENTER;
        break;
    case Align::Right:
        format |= DT_RIGHT;
        break;
    }
    // DT_VCENTER takes effect only together with DT_SINGLELINE. Wrapped text is laid out by
    // DrawWrapped, which reads only the alignment bits.
    return row.wordWrap ? format : format | DT_SINGLELINE | DT_VCENTER;
}

// Wrapped lines: as many characters as fit the width, at least one a line, and a new line at every
// line break. Chinese text has no spaces to break at, so any character boundary is a break; in a
// narrow label the characters stand one under the other.
std::vector<std::wstring> WrapLines(HDC dc, const std::wstring& text, int width) {
    // Starts with one empty line, so an empty text gives one empty line.
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\r') {
            continue;
        }
        if (c == L'\n') {
            lines.emplace_back();
            continue;
        }
        std::wstring longer = lines.back() + c;
        SIZE extent{};
        GetTextExtentPoint32W(dc, longer.c_str(), static_cast<int>(longer.size()), &extent);
        // Example: with 8-pixel characters and a width of 20, "ab" (16) fits and "abc" (24) does
        // not, so "c" starts the next line. A character wider than the whole width still goes
        // alone onto an empty line.
        if (extent.cx > width && !lines.back().empty()) {
            lines.emplace_back(1, c);
        } else {
            lines.back() = std::move(longer);
        }
    }
    return lines;
}

// Lines follow one another at the character height, the way a Song face without leading sets them,
// whatever leading the installed face adds.
void DrawWrapped(HDC dc, const std::wstring& text, const RECT& area, UINT format) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Example: a tmHeight of 16 with 3 of internal leading gives a pitch of 13. The first line
    // starts 3 pixels above the area, so its leading falls outside it.
    const int pitch = metrics.tmHeight - metrics.tmInternalLeading;
    const int width = area.right - area.left;
    int top = area.top - metrics.tmInternalLeading;
    for (const std::wstring& line : WrapLines(dc, text, width)) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        int left = area.left;
        if ((format & DT_CENTER) != 0) {
            left += (width - extent.cx) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            left += width - extent.cx;
        }
        TextOutW(dc, left, top, line.c_str(), static_cast<int>(line.size()));
        top += pitch;
    }
}

}  // namespace

void TransparentLabel::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

void TransparentLabel::SetTextColor(COLORREF colour) {
    textColor_ = colour;
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

void TransparentLabel::Create(const ControlRow& row, const CreationSite& site) {
    caption_ = row.text;
    textColor_ = row.textColor;
    format_ = TextFormat(row);
    fontSpec_ = row.font;
    font_ = CreateSpecifiedFont(row.font, site.dpi);
    // The label's messages come back to HandleMessage through this MessageTarget.
    CreateNative(RegisterTargetClass(kClass, nullptr, nullptr), row, site, 0, 0, static_cast<MessageTarget*>(this));
}

void TransparentLabel::Release() { font_.Reset(); }

void TransparentLabel::ApplyDpi(int dpi) {
    Control::ApplyDpi(dpi);
    font_ = CreateSpecifiedFont(fontSpec_, dpi);
    if (hWnd_) {
        InvalidateRect(hWnd_, nullptr, FALSE);
    }
}

HFONT TransparentLabel::CurrentFont() const { return font_ ? font_.Get() : GuiFontFor(Owner()->Dpi()); }

bool TransparentLabel::HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    switch (message) {
    case WM_GETFONT:
        result = reinterpret_cast<LRESULT>(CurrentFont());
        return true;
    case WM_LBUTTONDOWN:
        if (onLeftButtonDown) {
            onLeftButtonDown();
        }
        result = 0;
        return true;
    default:
        return HandleSelfPaint(hWnd, message, wParam, result, [this](HDC dc) { Paint(dc); });
    }
}

// Drawn off screen over what the parent paints beneath, then copied in one go: no flicker at the
// colour ticks.
void TransparentLabel::Paint(HDC dc) {
    RECT client;
    GetClientRect(hWnd_, &client);
    // A window of zero width or height has nothing to draw and would need a bitmap of no size.
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    const MemoryDC memory = CreateMemoryDC(dc);
    // Made compatible with the target DC rather than the memory DC, whose default bitmap is
    // monochrome.
    OwnedBitmap bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
    SelectedObject selectBitmap(memory.Get(), bitmap.Get());

    HWND parent = GetParent(hWnd_);
    POINT offset{0, 0};
    // The label's top-left corner in the parent's client coordinates. Shifting the memory DC's
    // origin by its negative makes the parent fill its background at the place the label covers.
    // Example: for a label at (40, 12), the parent's point (40, 12) lands on the label's (0, 0).
    MapWindowPoints(hWnd_, parent, &offset, 1);
    POINT previous;
    SetViewportOrgEx(memory.Get(), -offset.x, -offset.y, &previous);
    SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.Get()), 0);
    // The origin goes back before the text is drawn, because the text is drawn in the label's own
    // coordinates.
    SetViewportOrgEx(memory.Get(), previous.x, previous.y, nullptr);

    SelectedObject selectFont(memory.Get(), CurrentFont());
    SetBkMode(memory.Get(), TRANSPARENT);
    ::SetTextColor(memory.Get(), textColor_);
    std::wstring text = caption_;
    if ((format_ & DT_SINGLELINE) != 0) {
        RECT area = client;
        DrawTextW(memory.Get(), text.c_str(), static_cast<int>(text.size()), &area, format_);
    } else {
        DrawWrapped(memory.Get(), text, client, format_);
    }
    // One copy to the screen, made after the background and the text are both in the bitmap.
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
}
