#pragma once
// GDI+ and icon helpers: colours in GDI+ form, solid fills and pixel fonts, and the conversions that
// turn embedded bytes into images and icons.

#include "runtime/ByteBuffer.h"
#include "skin/GdiplusFlat.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// A COLORREF (0x00BBGGRR) as a GDI+ ARGB with the given alpha.
int32_t ColorToArgb(COLORREF colour, int32_t alpha);
GpSolidFill* CreateSolidFill(int32_t argb);
GpFont* CreatePixelFont(const std::wstring& face, float size, int32_t style, int32_t unit);
GpImage* ImageFromBytes(const ByteBuffer& data, int32_t* width = nullptr, int32_t* height = nullptr);
HICON IconFromIcoData(const ByteBuffer& data, int32_t index, int32_t* width = nullptr, int32_t* height = nullptr);
ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*> pieces);
