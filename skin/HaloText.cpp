#include "skin/HaloText.h"

#include "runtime/ScopedWin32.h"
#include "skin/HaloTextCache.h"
#include "skin/MemorySurface.h"
#include "skin/SkinResources.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Enough for the title, three tabs in their three looks and a status text or two, of a window or two.
constexpr size_t kEntries = 32;

using Box = HaloTextEntry::Box;

Gdiplus::REAL Real(int32_t value) { return static_cast<Gdiplus::REAL>(value); }

// The pixels of a box of a DC, read through a DIB section.
std::vector<uint32_t> ReadBox(HDC dc, const Box& box) {
    const BITMAPINFO info = TopDownDibInfo(box.width, box.height);
    void* bits = nullptr;
    const MemoryDC memory = CreateMemoryDC(dc);
    const OwnedBitmap section(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section) return {};
    {
        const SelectedObject selected(memory.Get(), section.Get());
        BitBlt(memory.Get(), 0, 0, box.width, box.height, dc, box.x, box.y, SRCCOPY);
        GdiFlush();
    }
    const auto* words = static_cast<const uint32_t*>(bits);
    return std::vector<uint32_t>(words, words + static_cast<size_t>(box.width) * static_cast<size_t>(box.height));
}

void WriteBox(HDC dc, const Box& box, const std::vector<uint32_t>& pixels) {
    const BITMAPINFO info = TopDownDibInfo(box.width, box.height);
    SetDIBitsToDevice(dc, box.x, box.y, static_cast<DWORD>(box.width), static_cast<DWORD>(box.height), 0, 0, 0,
                      static_cast<UINT>(box.height), pixels.data(), &info, DIB_RGB_COLORS);
}

// The box clipped to the surface the DC draws on; false when nothing of it is left.
bool ClipToSurface(HDC dc, Box* box) {
    BITMAP surface{};
    if (!GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof surface, &surface)) return false;
    const int32_t right = std::min<int32_t>(box->x + box->width, surface.bmWidth);
    const int32_t bottom = std::min<int32_t>(box->y + box->height, surface.bmHeight);
    box->x = std::max(box->x, 0);
    box->y = std::max(box->y, 0);
    box->width = right - box->x;
    box->height = bottom - box->y;
    return box->width > 0 && box->height > 0;
}

// Where the seven passes are expected to leave ink: the layout box one halo wider all round, or for a
// text without one its measured extent, with room for glyphs that overhang their advance. A text too
// long for its layout box wraps out of it; the ring check below finds that out.
bool InkBox(const DrawTarget& target, const std::wstring& text, GpFont* font, int32_t x, int32_t y, int32_t width,
            int32_t height, GpStringFormat* format, int32_t halo, Box* box) {
    Box ink{x - halo, y - halo, width + 2 * halo, height + 2 * halo};
    if (width <= 0 || height <= 0) {
        const Gdiplus::RectF origin(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y), 0, 0);
        Gdiplus::RectF bounds;
        if (GdipMeasureString(target.graphics, text.c_str(), -1, font, &origin, format,
                              &bounds, nullptr, nullptr) != Gdiplus::Ok)
            return false;
        const int32_t margin = 4 * halo + 2;
        ink.x = static_cast<int32_t>(bounds.X) - margin;
        ink.y = static_cast<int32_t>(bounds.Y) - margin;
        ink.width = static_cast<int32_t>(bounds.Width + 0.999f) + 2 * margin + 1;
        ink.height = static_cast<int32_t>(bounds.Height + 0.999f) + 2 * margin + 1;
    }
    *box = ink;
    return ClipToSurface(target.dc, box);
}

// Whether the pixels of a box and of the ring around it (outer) are the same before and after, outside
// the box itself.
bool RingUnchanged(const Box& outer, const Box& inner, const std::vector<uint32_t>& before,
                   const std::vector<uint32_t>& after) {
    for (int32_t row = 0; row < outer.height; ++row) {
        for (int32_t column = 0; column < outer.width; ++column) {
            const int32_t x = outer.x + column;
            const int32_t y = outer.y + row;
            const bool inside = x >= inner.x && x < inner.x + inner.width && y >= inner.y && y < inner.y + inner.height;
            const size_t at = static_cast<size_t>(row) * static_cast<size_t>(outer.width) + static_cast<size_t>(column);
            if (!inside && before[at] != after[at]) return false;
        }
    }
    return true;
}

std::vector<uint32_t> Part(const Box& outer, const Box& inner, const std::vector<uint32_t>& pixels) {
    std::vector<uint32_t> part;
    part.reserve(static_cast<size_t>(inner.width) * static_cast<size_t>(inner.height));
    for (int32_t row = inner.y - outer.y; row < inner.y - outer.y + inner.height; ++row) {
        const auto start = pixels.begin() + static_cast<ptrdiff_t>(row) * outer.width + (inner.x - outer.x);
        part.insert(part.end(), start, start + inner.width);
    }
    return part;
}

}  // namespace

void DrawHaloText(GpGraphics* graphics, const std::wstring& text, GpFont* font, int32_t x, int32_t y, int32_t width,
                  int32_t height, GpStringFormat* format, int32_t halo) {
    const WCHAR* chars = text.c_str();
    // A one-pixel (scaled) halo left and right of the text, on three rows each; none straight above or
    // below.
    static constexpr int32_t kHaloOffsets[][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}};
    for (const auto& offset : kHaloOffsets) {
        const Gdiplus::RectF box(Real(x + offset[0] * halo), Real(y + offset[1] * halo), Real(width), Real(height));
        GdipDrawString(graphics, chars, -1, font, &box, format, Resources().textShadow.Get());
    }
    const Gdiplus::RectF box(Real(x), Real(y), Real(width), Real(height));
    GdipDrawString(graphics, chars, -1, font, &box, format, Resources().text.Get());
}

void DrawCachedHaloText(const DrawTarget& target, const std::wstring& text, GpFont* font, int32_t x, int32_t y,
                        int32_t width, int32_t height, GpStringFormat* format, int32_t halo) {
    Box box{};
    if (!InkBox(target, text, font, x, y, width, height, format, halo, &box)) {
        DrawHaloText(target.graphics, text, font, x, y, width, height, format, halo);
        return;
    }
    GdipFlush(target.graphics, Gdiplus::FlushIntentionSync);
    std::vector<uint32_t> before = ReadBox(target.dc, box);
    const Box relative{box.x - x, box.y - y, box.width, box.height};
    HaloTextEntries& entries = Resources().haloTexts;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry->font == font && entry->format == format && entry->width == width && entry->height == height &&
            entry->halo == halo && entry->box == relative &&
            entry->text == text && entry->before == before) {
            WriteBox(target.dc, box, entry->after);
            entries.splice(entries.begin(), entries, entry);
            return;
        }
    }
    // A miss draws, and keeps the result only when no ink fell outside the box: around it lies a ring
    // as wide as a line of text, which must come out of the drawing untouched.
    Box outer{box.x - box.height - 2 * halo, box.y - box.height - 2 * halo, box.width + 2 * (box.height + 2 * halo),
              3 * box.height + 4 * halo};
    const bool guarded = ClipToSurface(target.dc, &outer);
    const std::vector<uint32_t> ringBefore = guarded ? ReadBox(target.dc, outer) : std::vector<uint32_t>{};
    DrawHaloText(target.graphics, text, font, x, y, width, height, format, halo);
    GdipFlush(target.graphics, Gdiplus::FlushIntentionSync);
    if (!guarded || before.empty() || ringBefore.empty()) return;
    const std::vector<uint32_t> ringAfter = ReadBox(target.dc, outer);
    if (ringAfter.size() != ringBefore.size() || !RingUnchanged(outer, box, ringBefore, ringAfter)) return;
    entries.push_front({text, font, format, width, height, halo, relative, std::move(before),
                        Part(outer, box, ringAfter)});
    if (entries.size() > kEntries) entries.pop_back();
}
