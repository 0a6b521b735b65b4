#include "skin/Resources.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/Invariant.h"
#include "runtime/ScopedWin32.h"
#include "skin/Engine.h"

#include <shellapi.h>

#include <cstdlib>
#include <optional>
#include <utility>

ULONG_PTR gdiplusToken = 0;
HINSTANCE instanceHandle = nullptr;
HICON programIcon = nullptr;
GpImage* sheetImage = nullptr;
GpSolidFill* clientFillBrush = nullptr;
HBRUSH controlColorBrush = nullptr;
GpSolidFill* textShadowBrush = nullptr;
GpSolidFill* textBrush = nullptr;
GpPen* borderPen = nullptr;
GpFont* boldFont = nullptr;
GpFont* regularFont = nullptr;
GpStringFormat* centeredFormat = nullptr;
GpStringFormat* leftFormat = nullptr;
HICON defaultPageIcon = nullptr;

namespace {

constexpr COLORREF kClientFill = 0xF6F6F8;
constexpr COLORREF kDefaultSkinColour = 0xD2B30E;
constexpr LANGID kChineseSimplified = 2052;

// The program's own icon: resource 0x81, then 0x80, then the DEFAULT_ICON group, and last the shell's
// icon for executable files.
HICON FindProgramIcon() {
    const wchar_t* const names[] = {MAKEINTRESOURCEW(0x81), MAKEINTRESOURCEW(0x80), L"DEFAULT_ICON"};
    for (const wchar_t* name : names) {
        if (HICON icon = LoadIconW(instanceHandle, name)) return icon;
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

std::optional<GdiplusSession>& ProcessGdiplus() {
    static std::optional<GdiplusSession> session;
    return session;
}

// At exit the shared GDI+ objects and the control-colour brush go to owners that delete them, the skin
// state with them, and GDI+ ends after the last of them. The icons die with the process: the records
// still name them.
void StopSkinEngine() {
    DropSkin(nullptr);
    {
        const OwnedGpImage sheet(std::exchange(sheetImage, nullptr));
        const OwnedBrush controlColor(std::exchange(controlColorBrush, nullptr));
        const OwnedGpBrush clientFill(std::exchange(clientFillBrush, nullptr));
        const OwnedGpBrush textShadow(std::exchange(textShadowBrush, nullptr));
        const OwnedGpBrush text(std::exchange(textBrush, nullptr));
        const OwnedGpPen border(std::exchange(borderPen, nullptr));
        const OwnedGpFont bold(std::exchange(boldFont, nullptr));
        const OwnedGpFont regular(std::exchange(regularFont, nullptr));
        const OwnedGpStringFormat centered(std::exchange(centeredFormat, nullptr));
        const OwnedGpStringFormat left(std::exchange(leftFormat, nullptr));
    }
    ProcessGdiplus().reset();
    gdiplusToken = 0;
}

GpStringFormat* CreateFormat(Gdiplus::StringAlignment alignment) {
    GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, kChineseSimplified, &format);
    GdipSetStringFormatAlign(format, alignment);
    GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
    return format;
}

}  // namespace

GpStatus StartGdiplus() {
    std::optional<GdiplusSession>& session = ProcessGdiplus();
    // Once started, GDI+ stays started: the objects made under it would not outlive a restart.
    if (!session || !session->Started()) session.emplace();
    gdiplusToken = session->Token();
    INVARIANT(session->Started());
    return session->Status();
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
    static const bool stopsAtExit = std::atexit(StopSkinEngine) == 0;
    INVARIANT(stopsAtExit);
    StartGdiplus();
    instanceHandle = GetModuleHandleW(nullptr);
    programIcon = FindProgramIcon();

    sheetImage = ImageFromBytes(JoinSkinSheet());

    clientFillBrush = CreateSolidFill(ColorToArgb(kClientFill, 255));
    controlColorBrush = CreateSolidBrush(kClientFill);
    textShadowBrush = CreateSolidFill(ColorToArgb(0x000000, 90));
    textBrush = CreateSolidFill(ColorToArgb(0xFFFFFF, 255));
    GdipCreatePen1(static_cast<Gdiplus::ARGB>(ColorToArgb(0x000000, 150)), 1.0f, Gdiplus::UnitWorld, &borderPen);
    boldFont = CreatePixelFont(L"宋体", 12.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    regularFont = CreatePixelFont(L"宋体", 12.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    centeredFormat = CreateFormat(Gdiplus::StringAlignmentCenter);
    leftFormat = CreateFormat(Gdiplus::StringAlignmentNear);

    const ByteBuffer pageIcon(kDefaultPageIcon, sizeof kDefaultPageIcon);
    defaultPageIcon = IconFromIcoData(pageIcon, 0);

    SetSkinColor(kDefaultSkinColour);
}
