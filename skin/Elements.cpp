// Elements added to a skinned window's record, and the window style bits the engine changes.
#include "skin/Elements.h"

int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop, int32_t nWidth,
                   int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon) {
    FrameElement element;
    record.nElementCount += 1;
    element.nGroup = nGroup;
    element.nKind = nKind;
    element.nLeft = nLeft;
    element.nTop = nTop;
    element.nWidth = nWidth;
    element.nHeight = nHeight;
    element.Text = text;
    element.hIcon = hIcon.Or(nullptr);
    element.RebuildHitRect();
    element.bVisible = 1;
    element.nIndex = record.nElementCount;
    record.Elements.resize(static_cast<size_t>(record.nElementCount));
    record.Element(element.nIndex) = element;
    return element.nIndex;
}

bool ChangeWindowStyle(HWND hWnd, LONG_PTR clearBits, LONG_PTR setBits) {
    // The style is a 32-bit value; GetWindowLongPtr sign-extends it, so compare in 32 bits or a
    // WS_POPUP window would never look unchanged.
    const DWORD before = static_cast<DWORD>(GetWindowLongPtrW(hWnd, GWL_STYLE));
    const DWORD after = (before & ~static_cast<DWORD>(clearBits)) | static_cast<DWORD>(setBits);
    if (after == before) return false;
    SetWindowLongPtrW(hWnd, GWL_STYLE, static_cast<LONG_PTR>(after));
    return true;
}
