// Elements drawn by state: the face or frame cell each state selects, compared with the sheet's own
// pixels laid over the back buffer, and repaints that restore before they draw.
#include "tests/win/skin/RenderTestSupport.h"

namespace {

using namespace render_test;

// The column is where this button's face starts in the sheet, and the width is the face's width.
struct ButtonCase {
    int32_t index;  // in FullRecord: 1 close, 4 minimise, 5 main menu, 6 help
    int32_t column;
    int32_t width;
};
// Maximise and restore are left out because they share a slot and restore is hidden.
const ButtonCase kButtons[] = {{1, 162, 40}, {4, 81, 27}, {5, 54, 27}, {6, 0, 27}};

// The expected sheet cells for each mix of flags: pressed outranks hover, and selected does not
// change a caption button's face.
struct StateCase {
    const char* name;
    int32_t hover, pressed, selected;
    int32_t buttonRow;  // caption-button face row
    int32_t tabCellX;   // page-tab frame cell, -1 for none
};
// A normal tab draws no frame cell, and a pressed or selected tab uses cell 120 whether or not it
// is hovered.
const StateCase kStates[] = {
    {"normal", 0, 0, 0, 145, -1},    {"hover", 1, 0, 0, 165, 60},
    {"pressed", 0, 1, 0, 185, 120},  {"hover and pressed", 1, 1, 0, 185, 120},
    {"selected", 0, 0, 1, 145, 120}, {"hover and selected", 1, 0, 1, 165, 120},
};

// The flags are set one element at a time, and the caller repaints that element.
void SetState(FrameElement& element, const StateCase& state) {
    element.bHover = state.hover;
    element.bPressed = state.pressed;
    element.bSelected = state.selected;
}

// Comparing the cache with the back buffer over the element's own rectangle shows what was drawn
// on top of the background.
class ElementTest : public RenderTest {
protected:
    Capture CacheOf(HWND hWnd, const FrameElement& e) {
        return CaptureCache(hWnd, e.nLeft, e.nTop, e.nWidth, e.nHeight);
    }
    Capture BackOf(HWND hWnd, const FrameElement& e) { return CaptureBack(hWnd, e.nLeft, e.nTop, e.nWidth, e.nHeight); }
};

// The states run in sequence on the same elements, so a repaint that drew over the last state's
// face without first restoring the background would leave mismatched pixels.
TEST_F(ElementTest, CaptionButtonFacesByState) {
    const HWND hWnd = NewFullWindow();
    for (const StateCase& state : kStates) {
        for (const ButtonCase& button : kButtons) {
            FrameElement& element = ElementOf(hWnd, button.index);
            SetState(element, state);
            RepaintElement(hWnd, button.index);
            // The face must match the sheet cell blended over the back buffer, within 3 per
            // channel.
            EXPECT_EQ(
                CountSheetMismatches(CacheOf(hWnd, element), BackOf(hWnd, element), button.column, state.buttonRow, 3),
                0)
                << state.name << ", element " << button.index;
        }
    }
}

// A full compose must pick the same hover row, 165, for the close button that a repaint of that
// element picks.
TEST_F(ElementTest, ComposeDrawsTheSameFacesAsARepaint) {
    const HWND hWnd = NewFullWindow();
    FrameElement& close = ElementOf(hWnd, 1);
    close.bHover = 1;
    ComposeFrame(hWnd, true);
    EXPECT_EQ(CountSheetMismatches(CacheOf(hWnd, close), BackOf(hWnd, close), 162, 165, 3), 0);
}

TEST_F(ElementTest, PageTabFrameCellByState) {
    const HWND hWnd = NewWindow();
    SkinnedWindow record = FullRecord();
    // The tab is element 8, right after the seven elements of FullRecord.
    AddTo(record, MakeElement(ELEMENT_PAGE_TAB, 0, 5, 27, 60, 52));  // no icon, no caption: the cell alone
    Skin(hWnd, record);
    ComposeFrame(hWnd, true);
    for (const StateCase& state : kStates) {
        FrameElement& tab = ElementOf(hWnd, 8);
        SetState(tab, state);
        RepaintElement(hWnd, 8);
        // A normal tab draws nothing, so its area must go back to the plain background, even right
        // after a tab drawn in another state.
        if (state.tabCellX < 0) {
            EXPECT_EQ(CacheOf(hWnd, tab), BackOf(hWnd, tab)) << state.name;
        } else {
            EXPECT_EQ(CountSheetMismatches(CacheOf(hWnd, tab), BackOf(hWnd, tab), state.tabCellX, 90, 3), 0)
                << state.name;
        }
    }
}

// The 32-pixel icon is centred in the 60-wide tab at 65 + (60 - 32) / 2 = 79, and its top is 27 +
// 2 = 29.
TEST_F(ElementTest, PageTabIconSitsCentredTwoBelowTheTop) {
    const SolidIcon icon(32, RGB(0, 0, 255));
    const HWND hWnd = NewWindow();
    SkinnedWindow record = FullRecord();
    AddTo(record, MakeElement(ELEMENT_PAGE_TAB, 0, 65, 27, 60, 52, L"文本切割", icon.get()));
    Skin(hWnd, record);
    ComposeFrame(hWnd, true);
    // Left edge 65: the icon covers (79, 29)-(110, 60).
    for (const POINT p : {POINT{79, 29}, POINT{110, 29}, POINT{79, 60}, POINT{110, 60}}) {
        EXPECT_EQ(CachePixel(hWnd, p.x, p.y), RGB(0, 0, 255)) << p.x << "," << p.y;
    }
    for (const POINT p : {POINT{78, 40}, POINT{111, 40}, POINT{90, 28}, POINT{90, 61}}) {
        EXPECT_NE(CachePixel(hWnd, p.x, p.y), RGB(0, 0, 255)) << p.x << "," << p.y;
    }
    // The caption is written in the band (65, 63, 60, 16) and nowhere else below the icon.
    EXPECT_NE(CaptureCache(hWnd, 65, 63, 60, 16), CaptureBack(hWnd, 65, 63, 60, 16));
    // Row 61, between the icon's bottom and the caption band, must be left as background.
    EXPECT_EQ(CaptureCache(hWnd, 65, 61, 60, 1), CaptureBack(hWnd, 65, 61, 60, 1));
}

// Element 7 is the status strip, which is drawn only once its Text is set.
TEST_F(ElementTest, StatusTextOnlyWhenThereIsText) {
    const HWND hWnd = NewFullWindow();
    const FrameElement& status = ElementOf(hWnd, 7);
    EXPECT_EQ(CacheOf(hWnd, status), BackOf(hWnd, status));
    ElementOf(hWnd, 7).Text = L"就绪";
    RepaintElement(hWnd, 7);
    EXPECT_NE(CacheOf(hWnd, status), BackOf(hWnd, status));
}

// Repeated repaints must restore before they draw, so blended faces do not build up and darken.
TEST_F(ElementTest, RepeatedRepaintsGiveTheSamePixels) {
    const HWND hWnd = NewWindow();
    SkinnedWindow record = FullRecord();
    AddTo(record, MakeElement(ELEMENT_PAGE_TAB, 0, 5, 27, 60, 52, L"皮肤设置", Resources().defaultPageIcon));
    Skin(hWnd, record);
    ComposeFrame(hWnd, true);
    for (const int32_t index : {1, 8}) {
        FrameElement& element = ElementOf(hWnd, index);
        element.bHover = 1;
        RepaintElement(hWnd, index);
        const Capture once = CacheOf(hWnd, element);
        RepaintElement(hWnd, index);
        RepaintElement(hWnd, index);
        EXPECT_EQ(CacheOf(hWnd, element), once) << "element " << index;
    }
}

// Indexes 0 and -1 are out of range, 8 is past the seven elements, and 3 is hidden. A window
// outside the engine's table may not be painted either.
TEST_F(ElementTest, RepaintLeavesAloneWhatItMayNotDraw) {
    const HWND hWnd = NewFullWindow();
    const HWND unskinned = NewWindow();
    ComposeFrame(unskinned, true);
    ElementOf(hWnd, 3).bHover = 1;  // restore, hidden
    const Capture before = CaptureCache(hWnd, 0, 0, 430, 305);
    const Capture unskinnedBefore = CaptureCache(unskinned, 0, 0, 430, 305);
    for (const int32_t index : {0, -1, 8, 3}) RepaintElement(hWnd, index);
    RepaintElement(unskinned, 1);
    EXPECT_EQ(CaptureCache(hWnd, 0, 0, 430, 305), before);
    EXPECT_EQ(CaptureCache(unskinned, 0, 0, 430, 305), unskinnedBefore);
}

}  // namespace
