// Where a skinned window's elements lie, for its DPI and its size. Composing and repainting read the
// elements' rectangles; only this file and the element's own creation set them.
#include "skin/FrameLayout.h"

#include "skin/FrameScale.h"

namespace {

constexpr int32_t kButtonTop = 1;
constexpr int32_t kButtonWidth = 27;
constexpr int32_t kCloseButtonWidth = 40;
constexpr int32_t kButtonHeight = 19;
constexpr int32_t kCaptionButtonStep = 27;
constexpr int32_t kCloseButtonMargin = 45;

constexpr int32_t kTabTop = 27;
constexpr int32_t kTabWidth = 60;
constexpr int32_t kTabHeight = 52;
constexpr int32_t kFirstTabLeft = 5;

// Caption buttons line up from the right; the maximise button shares its slot with the restore button
// that follows it, since only one of the two is ever shown.
void LayOutCaptionButtons(SkinnedWindow& record, const FrameScale& px, int32_t width) {
    int32_t x = width - px(kCloseButtonMargin);
    for (int32_t index = 1; index <= record.nElementCount; ++index) {
        FrameElement& element = record.Element(index);
        if (element.nGroup != ELEMENT_CAPTION_BUTTON) continue;
        element.nLeft = x;
        element.RebuildHitRect();
        if (element.nKind != BUTTON_MAXIMIZE) x -= px(kCaptionButtonStep);
    }
}

// The status element over the strip along the bottom, short of the grip when the window is sizable.
void LayOutStatusElement(SkinnedFrame& frame, const FrameScale& px, WindowSize size, int32_t status) {
    SkinnedWindow& record = frame.record;
    if (!record.HasElement(record.nStatusElement)) return;
    FrameElement& element = record.Element(record.nStatusElement);
    element.nLeft = px(5);
    element.nTop = size.height - status - px(3);
    element.nWidth = size.width - px(10) - (frame.sizeBox ? px(10) : 0);
    element.nHeight = status;
    element.RebuildHitRect();
}

}  // namespace

void ApplyFrameDpi(HWND hWnd, int32_t dpi) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return;
    frame->dpi = dpi;
    ScaleCaptionButtons(frame->record, dpi);
    ScalePageTabs(frame->record, dpi);
}

void ScaleCaptionButtons(SkinnedWindow& record, int32_t dpi) {
    const FrameScale px(dpi);
    for (FrameElement& element : record.Elements) {
        if (element.nGroup != ELEMENT_CAPTION_BUTTON) continue;
        element.nTop = px(kButtonTop);
        element.nWidth = px(element.nKind == BUTTON_CLOSE ? kCloseButtonWidth : kButtonWidth);
        element.nHeight = px(kButtonHeight);
        element.RebuildHitRect();
    }
}

void ScalePageTabs(SkinnedWindow& record, int32_t dpi) {
    const FrameScale px(dpi);
    int32_t left = kFirstTabLeft;
    for (FrameElement& element : record.Elements) {
        if (element.nGroup != ELEMENT_PAGE_TAB) continue;
        element.nLeft = px(left);
        element.nTop = px(kTabTop);
        element.nWidth = px(kTabWidth);
        element.nHeight = px(kTabHeight);
        element.RebuildHitRect();
        left += kTabWidth;
    }
}

void LayOutFrame(SkinnedFrame& frame, WindowSize size) {
    const FrameScale px(frame.dpi);
    const int32_t status = px(frame.statusHeight);
    if (status > 0) LayOutStatusElement(frame, px, size, status);
    LayOutCaptionButtons(frame.record, px, size.width);
}

void UpdateMaximizeButtons(HWND hWnd, Optional<bool> bMaximized) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame || !frame->maximizeBox) return;
    SkinnedWindow* record = &frame->record;
    if (!record->HasElement(3)) return;
    const bool maximized = bMaximized.given ? bMaximized.value : IsZoomed(hWnd) != FALSE;
    if (maximized) {
        record->Element(2).bVisible = 0;
        record->Element(3).bVisible = 1;
        frame->maximized = true;
    } else {
        frame->maximized = false;
        record->Element(3).bVisible = 0;
        record->Element(2).bVisible = 1;
    }
}
