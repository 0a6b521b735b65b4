#pragma once
// Conversions between GBK byte texts and UTF-16 at the Win32 boundary. Always code page 936, never the
// system's ANSI code page, so the interface reads the same on any Windows.

#include "runtime/ByteText.h"

#include <string>

std::wstring GbkToWide(const ByteText& text);

// The text in GBK. When some character has no GBK form, *lossless (if given) becomes false and the
// result must not be used as a name: it would name something else.
ByteText WideToGbk(const std::wstring& text, bool* lossless = nullptr);

// A file path's wide form, or empty when the bytes name no file: empty, holding a zero byte (it would
// cut the name short), or not valid GBK (a lone first byte would become a substitute character, and so
// the name of another file).
std::wstring WidePath(const ByteText& path);
