#pragma once
// What the bytes of each encoding novels come in look like, written once as data: the code unit, the
// byte-order mark, the line feed, the blanks, and which bytes begin a character whatever came before.
// Split, blank-line deletion, chapter headings and the byte-order marks of pieces read this table
// through the few generic steppers below; none of them asks which encoding it is. Portable.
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
#include <string_view>

struct EncodingForm {
    int unit;                   // bytes of a code unit: 1, or 2 in UTF-16
    std::string_view bom;       // the byte-order mark
    std::string_view lineFeed;  // LF
    // Space, tab, the full-width space U+3000 and the carriage return: the characters a blank line may
    // hold besides its line feed, and those before a chapter heading.
    std::array<std::string_view, 4> blanks;
    // The byte of a unit that tells whether a character begins there whatever came before it (the high
    // byte in UTF-16), and the values of that byte that do: in GBK a byte below 0x30 (no byte of a
    // multi-byte character is), in UTF-8 one that is no continuation byte, in UTF-16 a unit that is no
    // low surrogate.
    int tellingByte;
    std::array<bool, 256> beginsCharacter;
};

const EncodingForm& FormOf(TextEncoding encoding);

// The bytes of the blanks that text[0, length) begins with (whole blanks only).
size_t BlankPrefix(const EncodingForm& form, const unsigned char* text, size_t length);

// The first offset in text[0, length) that begins a character whatever came before it, or length when
// there is none. text[0] begins a unit.
size_t CertainBoundary(const EncodingForm& form, const unsigned char* text, size_t length);

// Where the first line feed in text[from, length) ends, or SIZE_MAX when there is none. text[0] and
// text[from] begin units.
size_t LineFeedEnd(const EncodingForm& form, const unsigned char* text, size_t from, size_t length);
