#pragma once
// GDI+ reads a decoded image's source (a stream, a file) again for as long as the image lives, and keeps
// a file open meanwhile. A copy whose pixels the bitmap itself holds frees the source at once.

#include "skin/GdiplusFlat.h"

// A new 32-bit ARGB bitmap with the image's pixels, owned by the caller; null when it cannot be made.
GpImage* CopyToOwnedBitmap(GpImage* image);
