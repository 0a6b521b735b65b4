// Conversions the engine needs to turn embedded bytes into things it can draw: UTF-16 names, decoded
// images, icons from .ico files, and joined byte buffers.
#include "skin/Imaging.h"

#include "runtime/ScopedWin32.h"
#include "skin/HGlobalStream.h"
#include "skin/OwnedImage.h"

#include <cstring>
#include <vector>

namespace {

constexpr int64_t kIcoHeaderSize = 6;
constexpr int64_t kIcoEntrySize = 16;

uint32_t ReadLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

}  // namespace

GpImage* ImageFromBytes(const ByteBuffer& data, int32_t* width, int32_t* height) {
    HGlobalStream stream;
    if (!stream.Open(data, true)) return nullptr;
    GpImage* loaded = nullptr;
    if (GdipLoadImageFromStream(stream.GetStream(), &loaded) != Gdiplus::Ok) return nullptr;
    // The decoded image would read the stream again while it lives; the copy needs neither, so the
    // stream and its block go when this routine returns.
    const OwnedGpImage decoded(loaded);
    GpImage* image = CopyToOwnedBitmap(decoded.Get());
    if (image) {
        UINT size = 0;
        if (width && GdipGetImageWidth(image, &size) == Gdiplus::Ok) *width = static_cast<int32_t>(size);
        if (height && GdipGetImageHeight(image, &size) == Gdiplus::Ok) *height = static_cast<int32_t>(size);
    }
    return image;
}

HICON IconFromIcoData(const ByteBuffer& data, int32_t index, int32_t* width, int32_t* height) {
    if (index < 0) return nullptr;
    const int64_t entry = kIcoHeaderSize + kIcoEntrySize * index;
    // The entry must be followed by at least one byte of image data.
    if (data.size() < entry + kIcoEntrySize + 1) return nullptr;
    const unsigned char* bytes = data.bytes();
    if (width) *width = bytes[entry];
    if (height) *height = bytes[entry + 1];
    const int64_t size = ReadLittleEndian32(bytes + entry + 8);
    const int64_t offset = ReadLittleEndian32(bytes + entry + 12);
    if (size == 0 || offset + size > data.size()) return nullptr;
    // CreateIconFromResource takes a writable pointer; it gets its own copy of the image.
    std::vector<BYTE> image(bytes + offset, bytes + offset + size);
    return CreateIconFromResource(image.data(), static_cast<DWORD>(size), TRUE, 0x00030000);
}

ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> pieces) {
    int64_t total = 0;
    for (const ByteBuffer* piece : pieces) {
        if (piece) total += piece->size();
    }
    ByteBuffer joined;
    if (total == 0) return joined;
    joined.resize(total);
    char* out = joined.data();
    for (const ByteBuffer* piece : pieces) {
        if (!piece || piece->empty()) continue;
        std::memcpy(out, piece->data(), static_cast<size_t>(piece->size()));
        out += piece->size();
    }
    return joined;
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
