#pragma once
// Texts typed by the user reach a file in the file's own encoding, and the start of a file is shown
// in the page's box, through UTF-16. Portable: each encoding's form (EncodingForm.h) converts its
// bytes, UTF-8 and UTF-16 by hand, GBK through code page 936 (GbkCodec.h).

#include "runtime/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>

// The text in the given encoding, no byte-order mark. False when some character has no form there
// (a character outside GBK, or half of a surrogate pair): *unencodable then names the first such
// character, and *bytes is left empty.
bool EncodeText(std::u16string_view text, TextEncoding encoding, std::string* bytes, char32_t* unencodable);

// Bytes of a file's text (without its byte-order mark) as UTF-16. A byte or sequence that is no
// character there becomes U+FFFD (in GBK "?", as Windows has it), so that whatever the file holds can be
// shown.
std::u16string DecodeText(const unsigned char* data, size_t size, TextEncoding encoding);
