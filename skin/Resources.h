#pragma once
// The engine's shared resources, made once by StartSkinEngine and kept until the process exits, and
// the skin state that SetSkinColor and SetPicture change.

#include "skin/GdiplusFlat.h"

#include <cstdint>

extern ULONG_PTR gdiplusToken;
extern HINSTANCE instanceHandle;
extern HICON programIcon;
extern GpImage* sheetImage;
extern GpSolidFill* clientFillBrush;
extern HBRUSH controlColorBrush;
extern GpSolidFill* textShadowBrush;
extern GpSolidFill* textBrush;
extern GpPen* borderPen;
extern GpFont* boldFont;
extern GpFont* regularFont;
extern GpStringFormat* centeredFormat;
extern GpStringFormat* leftFormat;
extern HICON defaultPageIcon;

extern GpImage* skinPicture;
extern GpSolidFill* skinBrush;
extern int32_t skinPictureWidth;
extern int32_t skinPictureHeight;
extern COLORREF skinPictureColor;
