// Temporary: routines whose real versions are being written. Each is deleted from here when its real
// version lands; this file goes when it is empty.
#include "skin/Engine.h"
#include "skin/Resources.h"

// ---- rendering side (Resources, SkinColor, Frame, Element)
ULONG_PTR gdiplusToken = 0;
// Every handle and object starts null, and the picture's size and colour start at zero.
HINSTANCE instanceHandle = nullptr;
HICON programIcon = nullptr;
GpImage* sheetImage = nullptr;
GpSolidFill* clientFillBrush = nullptr;
HBRUSH controlColorBrush = nullptr;
GpSolidFill* textShadowBrush = nullptr;
GpSolidFill* textBrush = nullptr;
GpPen* borderPen = nullptr;
GpFont* boldFont = nullptr;
GpFont* regularFont = nullptr;
GpStringFormat* centeredFormat = nullptr;
GpStringFormat* leftFormat = nullptr;
HICON defaultPageIcon = nullptr;
GpImage* skinPicture = nullptr;
GpSolidFill* skinBrush = nullptr;
int32_t skinPictureWidth = 0;
int32_t skinPictureHeight = 0;
COLORREF skinPictureColor = 0;
// Does nothing: no resource is made and no colour is applied.
void StartSkinEngine() {}
// Reports success without starting GDI+.
GpStatus StartGdiplus() { return Gdiplus::Ok; }
int32_t ColorToArgb(COLORREF, int32_t) { return 0; }
GpSolidFill* CreateSolidFill(int32_t) { return nullptr; }
GpFont* CreatePixelFont(const ByteText&, float, int32_t, int32_t) { return nullptr; }
ByteBuffer AnsiToWide(const ByteText&) { return {}; }
// Returns null and leaves the width and height outputs as they were; the icon reader below does
// the same.
GpImage* ImageFromBytes(const ByteBuffer&, int32_t*, int32_t*) { return nullptr; }
HICON IconFromIcoData(const ByteBuffer&, int32_t, int32_t*, int32_t*) { return nullptr; }
ByteBuffer ConcatBytes(std::initializer_list<const ByteBuffer*>) { return {}; }
// The picture setters report failure and change nothing, while SetSkinColor reports success
// without storing the colour.
bool SetPictureFromBytes(const ByteBuffer&) { return false; }
bool SetPictureFromFile(const ByteText&) { return false; }
void SetPicture(GpImage*, int32_t, int32_t) {}
COLORREF SamplePictureColor(GpImage*) { return 0; }
bool SetSkinColor(COLORREF) { return true; }
// Composing, painting and releasing the frame do nothing here, so a skinned window shows no frame
// drawing.
void ComposeFrame(HWND, bool) {}
void DrawHaloText(GpGraphics*, const ByteText&, GpFont*, int32_t, int32_t, int32_t, int32_t, GpStringFormat*) {}
void CopyCacheToDC(HWND, HDC) {}
void PaintFromCache(HWND) {}
void PaintFrameEdges(HWND) {}
void ReleaseFrameCache(HWND) {}
void DrawElement(const FrameElement&, HDC, GpGraphics*) {}
void RepaintElement(HWND, int32_t) {}
