// Colour conversion, UTF-16 names, joined buffers, images and icons from bytes, memory streams.
#include "tests/win/skin/RenderTestSupport.h"

#include "resources/embedded/EmbeddedData.h"
#include "runtime/ScopedWin32.h"
#include "skin/HGlobalStream.h"

#include <cstring>

namespace {

using namespace render_test;

// Joins the embedded sheet pieces in table order. Each pass builds a new buffer from the result so
// far followed by the next piece, so the order of the pieces is the order of the bytes.
ByteBuffer SheetBytes() {
    ByteBuffer sheet;
    for (std::size_t i = 0; i < kSkinSheetPieceCount; ++i) {
        const ByteBuffer piece(kSkinSheetPieces[i].data, static_cast<int64_t>(kSkinSheetPieces[i].size));
        sheet = ConcatBytes({&sheet, &piece});
    }
    return sheet;
}

// Wraps the characters of text, without its terminating zero, so Bytes("ab") holds exactly two
// bytes.
ByteBuffer Bytes(const char* text) { return ByteBuffer(text, static_cast<int64_t>(std::strlen(text))); }

// A COLORREF keeps red in its low byte. For example, 0xD2B30E has red 0x0E, green 0xB3 and blue
// 0xD2, so with alpha 255 it becomes 0xFF0EB3D2, where alpha, red, green and blue run from the
// high byte down.
TEST(ImagingColour, ColorToArgbMovesRedToTheThirdByteAndAddsAlpha) {
    struct Case {
        COLORREF colour;
        int32_t alpha;
        uint32_t argb;
    };
    // The last case shows that an alpha of 0 leaves the top byte zero while the colour bytes are
    // still reordered.
    const Case cases[] = {
        {0xF6F6F8, 255, 0xFFF8F6F6}, {0x000000, 90, 0x5A000000},    {0x000000, 150, 0x96000000},
        {0xD2B30E, 255, 0xFF0EB3D2}, {0xFFD2B30E, 255, 0xFF0EB3D2},  // the COLORREF's high byte plays no part
        {0x123456, 0, 0x00563412},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(ColorToArgb(c.colour, c.alpha)), c.argb) << std::hex << c.colour;
    }
}

TEST(ImagingBytes, ConcatBytesJoinsInArgumentOrder) {
    const ByteBuffer empty;
    const ByteBuffer ab = Bytes("ab");
    const ByteBuffer cd = Bytes("cd");
    // Null entries and empty buffers contribute nothing; only the non-empty buffers, in argument
    // order, make up the result.
    EXPECT_TRUE(ConcatBytes({}).empty());
    EXPECT_TRUE(ConcatBytes({&empty, &empty, nullptr}).empty());
    EXPECT_EQ(ConcatBytes({&ab, &empty, nullptr, &cd}), Bytes("abcd"));
    EXPECT_EQ(ConcatBytes({&cd, &ab}), Bytes("cdab"));
}

TEST(ImagingBytes, SheetPiecesJoinIntoThePng) {
    const ByteBuffer sheet = SheetBytes();
    // The joined length must match exactly before the signature check below. A missing or repeated
    // piece would change it.
    ASSERT_EQ(sheet.size(), 16863);
    // The first eight bytes must be the standard PNG file signature.
    EXPECT_EQ(std::memcmp(sheet.data(), "\x89PNG\r\n\x1a\n", 8), 0);
}

// The -7 values are set beforehand so the test can see that a failed decode leaves both outputs
// unwritten rather than zeroing them.
TEST(ImagingImage, ImageFromBytesRefusesNothingAndJunk) {
    for (const ByteBuffer& data : {ByteBuffer(), Bytes("this is no image at all, just text")}) {
        int32_t width = -7;
        int32_t height = -7;
        EXPECT_EQ(ImageFromBytes(data, &width, &height), nullptr);
        EXPECT_EQ(width, -7);
        EXPECT_EQ(height, -7);
    }
}

TEST(ImagingImage, DecodedSheetOwnsItsPixels) {
    int32_t width = 0;
    int32_t height = 0;
    // The ByteBuffer that SheetBytes returns is a temporary that is destroyed at the end of this
    // statement. Reading pixels afterwards proves the image holds its own copy.
    const OwnedGpImage image(ImageFromBytes(SheetBytes(), &width, &height));
    ASSERT_NE(image.Get(), nullptr);
    EXPECT_EQ(width, 205);
    EXPECT_EQ(height, 260);
    // The stream it came from is gone; the pixels must still be there: the gloss starts white at
    // alpha 128, the status strip at 77 and ends at 18.
    struct Case {
        int32_t x, y;
        uint32_t argb;
    };
    for (const Case& c : {Case{0, 0, 0x80FFFFFF}, Case{180, 0, 0x4DFFFFFF}, Case{199, 25, 0x12FFFFFF}}) {
        Gdiplus::ARGB argb = 0;
        // The flat GDI+ call needs a bitmap pointer, so the image is cast. A read failure stops
        // the case before its colour is compared.
        ASSERT_EQ(GdipBitmapGetPixel(static_cast<GpBitmap*>(image.Get()), c.x, c.y, &argb), Gdiplus::Ok);
        EXPECT_EQ(argb, c.argb) << c.x << "," << c.y;
    }
}

// Every case must give null instead of reading past the data. Twenty-two bytes is the six-byte ICO
// header plus one sixteen-byte directory entry, so the entry points at image bytes that are not
// there.
TEST(ImagingIcon, IconFromIcoDataReadsOnlyWhatIsThere) {
    const ByteBuffer file(kDefaultPageIcon, sizeof kDefaultPageIcon);
    struct Case {
        const char* name;
        ByteBuffer data;
        int32_t index;
    };
    const Case cases[] = {
        {"header and entry only", ByteBuffer(file.data(), 22), 0},
        {"image cut short by one byte", ByteBuffer(file.data(), file.size() - 1), 0},
        {"negative index", file, -1},
        {"nothing", ByteBuffer(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IconFromIcoData(c.data, c.index), nullptr) << c.name;
    }
}

TEST(ImagingIcon, EmbeddedIconsAreThirtyTwoSquare) {
    for (const unsigned char* bytes : {kDefaultPageIcon, kSplitPageIcon, kReplacePageIcon, kSkinPageIcon}) {
        const ByteBuffer file(bytes, 4286);
        int32_t width = 0;
        int32_t height = 0;
        // The size reported through the out parameters is checked against the size of the bitmap
        // the icon really carries.
        const OwnedIcon icon(IconFromIcoData(file, 0, &width, &height));
        ASSERT_NE(icon.Get(), nullptr);
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        const SIZE size = render_test::IconBitmapSize(icon.Get());
        EXPECT_EQ(size.cx, 32);
        EXPECT_EQ(size.cy, 32);
    }
}

TEST(ImagingStream, OpenFromDataHoldsACopy) {
    const ByteBuffer data = Bytes("stream bytes");
    HGlobalStream stream;
    // Passing true copies data into the stream's own block. GetData must then equal the source,
    // and the returned pointer must be the one GetStream gives.
    IStream* opened = stream.Open(data, true);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, stream.GetStream());
    EXPECT_EQ(stream.GetSize(), static_cast<SIZE_T>(data.size()));
    EXPECT_EQ(stream.GetData(), data);
    char read[32] = {};
    ULONG count = 0;
    // The buffer is larger than the twelve bytes held, so the test expects S_OK, with count
    // reporting how many bytes were actually read.
    ASSERT_EQ(opened->Read(read, sizeof read, &count), S_OK);
    EXPECT_EQ(ByteBuffer(read, count), data);
}

TEST(ImagingStream, OpenEmptyGrowsAsWritten) {
    HGlobalStream stream;
    // Opening with an empty buffer and false gives a stream that starts empty and takes its size
    // from what is written.
    IStream* opened = stream.Open(ByteBuffer(), false);
    ASSERT_NE(opened, nullptr);
    ULONG written = 0;
    ASSERT_EQ(opened->Write("grown", 5, &written), S_OK);
    EXPECT_EQ(written, 5u);
    // The block may be larger than what was written, so only "at least five" is required, and only
    // the first five bytes are compared.
    EXPECT_GE(stream.GetSize(), 5u);
    EXPECT_EQ(ByteBuffer(stream.GetData().data(), 5), Bytes("grown"));
    // Reopening drops the first stream and its block.
    EXPECT_NE(stream.Open(Bytes("again"), true), nullptr);
    EXPECT_EQ(stream.GetData(), Bytes("again"));
}

}  // namespace
