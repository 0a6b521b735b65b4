#pragma once
// GBK as code page 936 defines it (0x80 is the euro sign), converted to and from UTF-16 by the
// system: Windows' own code page on Windows, iconv natively. Only Transcode.cpp uses this.

#include <cstddef>
#include <string>
#include <string_view>

// The text in GBK. False when a character has no GBK form: *failedAt is then the index of its first
// UTF-16 unit in text.
bool GbkFromUtf16(std::u16string_view text, std::string* bytes, size_t* failedAt);

// GBK bytes as UTF-16; what is no GBK character becomes U+FFFD, one byte at a time.
std::u16string GbkToUtf16(const unsigned char* data, size_t size);
