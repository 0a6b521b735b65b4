#pragma once
// The encodings novels come in, told from a file's bytes, and the character boundaries of each, so
// that text is cut and matched only between whole characters. Portable.
//
// GBK here is read the GB18030 way: a lead byte 0x81-0xFE takes a second byte 0x40-0x7E or 0x80-0xFE,
// or starts a four-byte character (lead, 0x30-0x39, 0x81-0xFE, 0x30-0x39); 0x80 and 0xFF are single
// bytes, as in code page 936; a lead byte that starts no valid sequence counts as one byte. No byte of
// a multi-byte character is below 0x30, so a byte below 0x30 always stands alone: the cuts use that to
// look back only a little way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

enum class TextEncoding { Gbk, Utf8, Utf16Le, Utf16Be };

struct EncodingForm;

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Gbk;
    int bomLength = 0;  // 0, or the length of the byte-order mark the file begins with (3 or 2)
    // GBK holding four-byte characters of GB18030 (in the bytes looked at): named GB18030 to the user.
    bool fourByteCharacters = false;
};

// The encoding a text is written in by a split's pieces or a cleaning. Unchanged keeps the file's own,
// its byte-order mark too; the others convert the text, beginning with the mark where the choice has one.
enum class OutputEncoding { Unchanged, Gbk, Utf8, Utf8WithBom, Utf16LeWithBom };
// The encoding text read in source is written in.
TextEncoding OutputTextEncoding(TextEncoding source, OutputEncoding output);
// The byte-order mark what is written of a file in source begins with.
std::string_view OutputByteOrderMark(const DetectedEncoding& source, OutputEncoding output);
// Whether the characters are converted (written in another encoding than source).
bool ConvertsText(TextEncoding source, OutputEncoding output);

// Bytes of a file's head that DetectEncoding is given at least (or the whole file when shorter).
inline constexpr size_t kEncodingSampleSize = 64 << 10;

// The encoding of a text whose first length bytes are head; atEnd says that head is the whole file
// (otherwise a character cut by the end of the sample is not held against UTF-8). A BOM decides; else
// zero bytes mean UTF-16 without a BOM (byte order from its line breaks, else from where most zero
// bytes are); else valid UTF-8 holding a multi-byte character means UTF-8; else GBK. Nothing when the
// bytes cannot be UTF-16 yet hold zero bytes (a unit of two zero bytes, an odd length): not a text.
std::optional<DetectedEncoding> DetectEncoding(const unsigned char* head, size_t length, bool atEnd);

// Length in bytes of the character that begins at text[0], with available bytes known (> 0): 1 to 4.
// A broken or cut-off sequence counts as its first byte alone (in UTF-16, as one two-byte unit; a lone
// last byte as 1).
int CharacterLength(TextEncoding encoding, const unsigned char* text, size_t available);

// Where to end a piece that begins at text[0] (a character boundary) and may hold at most limit bytes
// of the length bytes known: the largest cut <= limit that falls between two whole characters. When
// limit >= length the cut is length (the text's end is a boundary). 0 when not even the first character
// fits in limit: the caller then takes that one character whole.
size_t CutBefore(TextEncoding encoding, const unsigned char* text, size_t length, size_t limit);

// A short name for messages: "GBK", "UTF-8", "UTF-16 LE", "UTF-16 BE".
const char* EncodingName(TextEncoding encoding);
// The same for a detected text: "GB18030" for GBK holding four-byte characters.
const char* EncodingName(const DetectedEncoding& detected);

// Reads a text's bytes after its byte-order mark, in blocks of any size, and tells whether all of them
// are of the encoding its head was taken for: no zero byte outside UTF-16, and in UTF-8 nothing but
// well-formed sequences, the last one whole. When the user chose the encoding knowing that the bytes are
// not all of it, only zero bytes count. Nothing is checked in UTF-16, where every unit stands.
class EncodingValidator {
public:
    enum class Fault { None, ZeroByte, NotUtf8 };

    // fourByte: whether fourByteCharacters() is wanted. Telling walks GBK's characters; a stream that
    // needs only the check (the replace) leaves it out.
    enum class FourByte { Told, NotWanted };
    explicit EncodingValidator(TextEncoding encoding, bool chosen = false, FourByte fourByte = FourByte::Told);

    // Takes the next bytes of the text; false once a fault is found (the rest need not be given).
    bool Take(const unsigned char* data, size_t length);
    // The text has ended: false when a UTF-8 character is cut by its end.
    bool Finish();

    Fault fault() const { return fault_; }
    // Bytes taken before the first byte of the fault.
    int64_t faultOffset() const { return faultOffset_; }
    // Whether GBK text held a four-byte character of GB18030 (always false when NotWanted).
    bool fourByteCharacters() const { return fourByte_; }

private:
    bool Fail(Fault fault, int64_t offset);
    // Nothing but well-formed sequences (UTF-8), and no zero byte.
    bool TakeWellFormed(const unsigned char* data, size_t length);
    // No zero byte; and where four-byte characters give the text another name, whether it holds one.
    bool TakeZeroFree(const unsigned char* data, size_t length);

    const EncodingForm& form_;
    bool checkSequences_;
    bool tellFourByte_;
    Fault fault_ = Fault::None;
    int64_t faultOffset_ = 0;
    bool fourByte_ = false;
    int64_t taken_ = 0;         // bytes taken before the block being read
    unsigned char carry_[4]{};  // the start of a character cut by the last block's end
    size_t carried_ = 0;
};
