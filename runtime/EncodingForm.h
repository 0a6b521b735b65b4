#pragma once
// What the bytes of each encoding novels come in look like, written once: the code unit, the
// byte-order mark, the line feed, the blanks, which bytes begin a character whatever came before, how
// long each character is, where a text may be cut, how its bytes read as UTF-16 and back, and what
// tells that a file's bytes are not of it. Split, blank-line deletion, chapter headings, conversion,
// detection and the byte-order marks of pieces read this table, mostly through the few generic
// steppers below; none of them asks which encoding it is. Portable.
//
// A line ends with its line feed (LF, the unit 0x000A); CR LF is a line whose last blank is the CR. A
// carriage return is a blank wherever it stands: a novel's lone CR is the leftover of a line end
// converted twice (CR CR LF) or of a line end written LF CR, it shows no text of its own, and a line
// of nothing but blanks and such CRs looks empty in every viewer. It is not a line end of its own:
// novels that end their lines with CR alone are rare, while stray CRs inside CR LF texts are not, and
// each would then end a line of its own.

#include "runtime/TextEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct EncodingForm {
    const char* name = nullptr;       // for messages: "GBK", "UTF-8", "UTF-16 LE", "UTF-16 BE"
    int unit = 1;                     // bytes of a code unit: 1, or 2 in UTF-16
    std::string_view bom;             // the byte-order mark
    std::string_view lineFeed;        // LF
    std::string_view carriageReturn;  // CR, which a CR LF line ends with before its line feed
    // Space, tab, the full-width space U+3000 and the carriage return: the characters a blank line may
    // hold besides its line feed, and those before a chapter heading.
    std::array<std::string_view, 4> blanks;
    // The byte of a unit that tells whether a character begins there whatever came before it (the high
    // byte in UTF-16), and the values of that byte that do: in GBK a byte below 0x30 (no byte of a
    // multi-byte character is), in UTF-8 one that is no continuation byte, in UTF-16 a unit that is no
    // low surrogate.
    int tellingByte = 0;
    std::array<bool, 256> beginsCharacter{};
    // The first bytes of the blanks: most lines begin with none of them, and are told so at once.
    std::array<bool, 256> beginsBlank{};

    // CharacterLength and CutBefore (TextEncoding.h) in this encoding; cutBefore is asked only for a
    // limit below length.
    int (*characterLength)(const unsigned char* text, size_t available) = nullptr;
    size_t (*cutBefore)(const unsigned char* text, size_t length, size_t limit) = nullptr;

    // DecodeText (Transcode.h) in this encoding.
    std::u16string (*decode)(const unsigned char* data, size_t size) = nullptr;
    // The same, but each character of the encoding that UTF-16 cannot hold is one U+FFFD: GB18030's
    // four-byte characters, which code page 936 (and so decode) does not know, read as two pairs.
    std::u16string (*decodeEach)(const unsigned char* data, size_t size) = nullptr;
    // The text in this encoding; text holds no lone half of a surrogate pair. False when a character
    // has no form here: *failedAt is then the index of its first unit in text.
    bool (*encode)(std::u16string_view text, std::string* bytes, size_t* failedAt) = nullptr;

    // Whether a text holds zero bytes (UTF-16: the high byte of every ASCII character); elsewhere a
    // zero byte is the sign of a file that is no text.
    bool zeroBytes = false;
    // Where only well-formed sequences are text (UTF-8): the length of the one at text[0], 0 when the
    // bytes there are none; whether fewer bytes than their first asks for begin one (a character cut by
    // the end of a block); and the length of the run of whole well-formed sequences, none of them a
    // zero byte, that text[0, length) begins with (a whole block at a call: a file is read through it).
    // Null where any byte stands (GBK) and every unit does (UTF-16).
    int (*wellFormedLength)(const unsigned char* text, size_t available) = nullptr;
    bool (*beginsWellFormed)(const unsigned char* text, size_t available) = nullptr;
    size_t (*wellFormedRun)(const unsigned char* text, size_t length) = nullptr;
    // Where characters of four bytes give a text another name (GBK holding the four-byte characters of
    // GB18030 is GB18030): the name, and a walk over the whole characters of text[0, length) that
    // returns where a character that may go on past length begins (length when none does), stopping
    // early, *found set, at the first four-byte character. Null in the other encodings.
    const char* fourByteName = nullptr;
    size_t (*findFourByte)(const unsigned char* text, size_t length, bool* found) = nullptr;
};

inline constexpr TextEncoding kTextEncodings[] = {TextEncoding::Gbk, TextEncoding::Utf8, TextEncoding::Utf16Le,
                                                  TextEncoding::Utf16Be};

const EncodingForm& FormOf(TextEncoding encoding);

// The steppers are inline: every line of a novel asks them, and a call would cost more than they do.

namespace encoding_form_detail {
// Byte by byte: the sequences are one to four bytes long.
inline bool StartsWith(const unsigned char* text, size_t length, std::string_view bytes) {
    if (length < bytes.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (text[i] != static_cast<unsigned char>(bytes[i])) return false;
    return true;
}
}  // namespace encoding_form_detail

// The bytes of the blanks that text[0, length) begins with (whole blanks only).
inline size_t BlankPrefix(const EncodingForm& form, const unsigned char* text, size_t length) {
    size_t at = 0;
    while (at < length && form.beginsBlank[text[at]]) {
        size_t blank = 0;
        for (const std::string_view b : form.blanks) {
            if (encoding_form_detail::StartsWith(text + at, length - at, b)) {
                blank = b.size();
                break;
            }
        }
        if (blank == 0) break;
        at += blank;
    }
    return at;
}

// The first offset in text[0, length) that begins a character whatever came before it, or length when
// there is none. text[0] begins a unit.
inline size_t CertainBoundary(const EncodingForm& form, const unsigned char* text, size_t length) {
    const size_t unit = static_cast<size_t>(form.unit);
    for (size_t i = 0; i + unit <= length; i += unit)
        if (form.beginsCharacter[text[i + static_cast<size_t>(form.tellingByte)]]) return i;
    return length;
}

// Where the first line feed in text[from, length) ends, or SIZE_MAX when there is none. text[0] and
// text[from] begin units.
inline size_t LineFeedEnd(const EncodingForm& form, const unsigned char* text, size_t from, size_t length) {
    // The byte 0x0A of the line feed is found with memchr; in UTF-16 it must be the low byte of a unit
    // whose high byte is 0 (no byte of a multi-byte GBK or UTF-8 character is 0x0A).
    const size_t unit = static_cast<size_t>(form.unit);
    const size_t low = form.lineFeed[0] == '\n' ? 0 : 1;
    for (const unsigned char* at = text + from;;) {
        at = static_cast<const unsigned char*>(std::memchr(at, '\n', static_cast<size_t>(text + length - at)));
        if (at == nullptr) return SIZE_MAX;
        const size_t j = static_cast<size_t>(at - text);
        if (unit == 1) return j + 1;
        // Else a unit is two bytes.
        if ((j & 1) == low && j - low + unit <= length &&
            encoding_form_detail::StartsWith(text + j - low, unit, form.lineFeed))
            return j - low + unit;
        ++at;
    }
}
