#include "skin/SkinResources.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/Invariant.h"
#include "runtime/ScopedWin32.h"
#include "skin/Engine.h"

#include <shellapi.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr COLORREF kClientFill = 0xF6F6F8;
constexpr COLORREF kDefaultSkinColour = 0xD2B30E;
constexpr LANGID kChineseSimplified = 2052;

// The program's own icon: resource 0x81, then 0x80, then the DEFAULT_ICON group, and last the shell's
// icon for executable files.
HICON FindProgramIcon(HINSTANCE instance) {
    const wchar_t* const names[] = {MAKEINTRESOURCEW(0x81), MAKEINTRESOURCEW(0x80), L"DEFAULT_ICON"};
    for (const wchar_t* name : names) {
        if (HICON icon = LoadIconW(instance, name)) return icon;
    }
    SHFILEINFOW info{};
    SHGetFileInfoW(L".exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES);
    return info.hIcon;
}

// The skin sheet PNG, joined piece by piece in the order the pieces are stored.
ByteBuffer JoinSkinSheet() {
    ByteBuffer sheet;
    for (std::size_t i = 0; i < kSkinSheetPieceCount; ++i) {
        const ByteBuffer piece(kSkinSheetPieces[i].data, static_cast<int64_t>(kSkinSheetPieces[i].size));
        sheet = ConcatBytes({&sheet, &piece});
    }
    return sheet;
}

std::unique_ptr<SkinResources>& TheResources() {
    static std::unique_ptr<SkinResources> resources;
    return resources;
}

// At exit, before the other statics go: the resources are released in order, GDI+ last.
void ReleaseResources() { TheResources().reset(); }

GpStringFormat* CreateFormat(Gdiplus::StringAlignment alignment) {
    GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, kChineseSimplified, &format);
    GdipSetStringFormatAlign(format, alignment);
    GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
    return format;
}

}  // namespace

SkinResources::SkinResources() {
    // Every GDI+ object below needs GDI+ running.
    INVARIANT(gdiplus.Started());
    instance = GetModuleHandleW(nullptr);
    programIcon = FindProgramIcon(instance);

    sheet.Reset(ImageFromBytes(JoinSkinSheet()));

    clientFill.Reset(CreateSolidFill(ColorToArgb(kClientFill, 255)));
    controlColor.Reset(CreateSolidBrush(kClientFill));
    textShadow.Reset(CreateSolidFill(ColorToArgb(0x000000, 90)));
    text.Reset(CreateSolidFill(ColorToArgb(0xFFFFFF, 255)));
    GpPen* pen = nullptr;
    GdipCreatePen1(static_cast<Gdiplus::ARGB>(ColorToArgb(0x000000, 150)), 1.0f, Gdiplus::UnitWorld, &pen);
    border.Reset(pen);
    bold.Reset(CreatePixelFont(L"宋体", 12.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel));
    regular.Reset(CreatePixelFont(L"宋体", 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel));
    centered.Reset(CreateFormat(Gdiplus::StringAlignmentCenter));
    left.Reset(CreateFormat(Gdiplus::StringAlignmentNear));

    const ByteBuffer pageIcon(kDefaultPageIcon, sizeof kDefaultPageIcon);
    defaultPageIcon = IconFromIcoData(pageIcon, 0);
}

SkinResources& Resources() {
    std::unique_ptr<SkinResources>& resources = TheResources();
    if (!resources) {
        static const bool releasedAtExit = std::atexit(ReleaseResources) == 0;
        INVARIANT(releasedAtExit);
        resources = std::make_unique<SkinResources>();
    }
    return *resources;
}

int32_t ColorToArgb(COLORREF colour, int32_t alpha) {
    const uint32_t r = colour & 0xFF;
    const uint32_t g = (colour >> 8) & 0xFF;
    const uint32_t b = (colour >> 16) & 0xFF;
    return static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) | (r << 16) | (g << 8) | b);
}

GpSolidFill* CreateSolidFill(int32_t argb) {
    GpSolidFill* brush = nullptr;
    if (GdipCreateSolidFill(static_cast<Gdiplus::ARGB>(argb), &brush) != Gdiplus::Ok) return nullptr;
    return brush;
}

GpFont* CreatePixelFont(const std::wstring& face, float size, int32_t style, int32_t unit) {
    GpFontFamily* created = nullptr;
    GdipCreateFontFamilyFromName(face.c_str(), nullptr, &created);
    // The font keeps what it needs of the family, so the family goes in either case.
    const OwnedGpFontFamily family(created);
    GpFont* font = nullptr;
    const GpStatus status = GdipCreateFont(family.Get(), size, style, static_cast<Gdiplus::Unit>(unit), &font);
    return status == Gdiplus::Ok ? font : nullptr;
}

void StartSkinEngine() {
    Resources();
    SetSkinColor(kDefaultSkinColour);
}
