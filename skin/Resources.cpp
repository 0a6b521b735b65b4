#include "skin/SkinResources.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/Invariant.h"
#include "runtime/ScopedWin32.h"
#include "skin/Imaging.h"

#include <shellapi.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr COLORREF kClientFill = 0xF6F6F8;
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
