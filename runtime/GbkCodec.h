#pragma once
// GBK as Windows' code page 936 defines it (0x80 is the euro sign, the user-defined areas are
// private-use characters), converted to and from UTF-16: by Windows itself on Windows, natively from a
// table of what Windows does (Cp936Table.h). EncodingForm.cpp and the cleaning's reading of lines use
// this.

#include <cstddef>
#include <string>
#include <string_view>

// The text in GBK. False when a character has no GBK form: *failedAt is then the index of its first
// UTF-16 unit in text.
bool GbkFromUtf16(std::u16string_view text, std::string* bytes, size_t* failedAt);

// GBK bytes as UTF-16, as Windows decodes them: a lead byte 0x81-0xFE with no second byte, or before a
// zero byte, becomes "?" alone; with any other byte that does not make a character, the two become one
// "?".
std::u16string GbkToUtf16(const unsigned char* data, size_t size);
// The same written to out, which has room for size units (never more than a unit a byte): the number
// of units written.
size_t GbkToUtf16(const unsigned char* data, size_t size, char16_t* out);
