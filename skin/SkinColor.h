#pragma once
// The skin every skinned window is painted with: a colour, or a picture and the colour sampled from
// it. Each change recomposes and repaints every skinned window.

#include "runtime/ByteBuffer.h"
#include "skin/GdiplusFlat.h"

#include <cstdint>
#include <string>

bool SetPictureFromBytes(const ByteBuffer& data);
bool SetPictureFromFile(const std::wstring& path);
void SetPicture(GpImage* image, int32_t width, int32_t height);
COLORREF SamplePictureColor(GpImage* image);
bool SetSkinColor(COLORREF colour);
// Releases the skin picture (unless it is keep) and the skin brush, leaving both null.
void DropSkin(GpImage* keep);
