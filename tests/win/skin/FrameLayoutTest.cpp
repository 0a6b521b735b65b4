// The frame's layout is its own step: the elements get their places for the window's size and DPI
// before anything is drawn, and drawing leaves them where the layout put them.
#include "tests/win/skin/RenderTestSupport.h"

namespace {

using namespace render_test;

constexpr int32_t kClose = 1;
constexpr int32_t kMaximize = 2;
constexpr int32_t kHelp = 6;
constexpr int32_t kStatus = 7;

// Every element's hit rectangle, as left, top, right, bottom in a row.
std::vector<LONG> HitRects(const SkinnedWindow& record) {
    std::vector<LONG> figures;
    for (const FrameElement& element : record.Elements) {
        figures.insert(figures.end(), {element.rcHit->left, element.rcHit->top, element.rcHit->right,
                                       element.rcHit->bottom});
    }
    return figures;
}

class FrameLayoutTest : public RenderTest {};

TEST_F(FrameLayoutTest, PlacesFollowTheSizeAndDpiBeforeAnythingIsDrawn) {
    struct Case {
        int32_t width, height, dpi;
        bool sizeBox;
    };
    for (const Case c : {Case{430, 305, 96, false}, Case{600, 400, 96, true}, Case{645, 458, 144, true},
                         Case{860, 610, 192, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.dpi);
        const HWND hWnd = NewWindow(c.width, c.height);
        Skin(hWnd, FullRecord(), {.banner = 80, .status = 26, .sizeBox = c.sizeBox, .maximized = false});
        ApplyFrameDpi(hWnd, c.dpi);
        SkinnedFrame& frame = *FrameOf(hWnd);
        LayOutFrame(frame, MeasureWindow(hWnd));

        EXPECT_EQ(CacheDCOf(hWnd), nullptr) << "laid out without drawing";
        const FrameScale px(c.dpi);
        const SkinnedWindow& record = frame.record;
        EXPECT_EQ(record.Element(kClose).nLeft, c.width - px(45));
        EXPECT_EQ(record.Element(kClose).nWidth, px(40));
        // The maximise button shares its slot with the restore button after it.
        EXPECT_EQ(record.Element(kMaximize).nLeft, c.width - px(45) - px(27));
        EXPECT_EQ(record.Element(kHelp).nLeft, c.width - px(45) - 4 * px(27));
        const FrameElement& status = record.Element(kStatus);
        EXPECT_EQ(status.nLeft, px(5));
        EXPECT_EQ(status.nTop, c.height - px(26) - px(3));
        EXPECT_EQ(status.nWidth, c.width - px(10) - (c.sizeBox ? px(10) : 0));
        EXPECT_EQ(status.nHeight, px(26));
        EXPECT_EQ(status.rcHit->right, status.nLeft + status.nWidth);
    }
}

TEST_F(FrameLayoutTest, DrawingReadsThePlacesAndMovesNothing) {
    const HWND hWnd = NewFullWindow();
    SkinnedWindow& record = *SkinnedRecord(hWnd);
    const std::vector<LONG> laidOut = HitRects(record);

    record.Element(kClose).bHover = 1;
    RepaintElement(hWnd, kClose);
    record.Element(kStatus).Text = L"就绪";
    RepaintElement(hWnd, kStatus);
    PaintFromCache(hWnd);
    EXPECT_EQ(HitRects(record), laidOut);

    ComposeFrame(hWnd, true);
    EXPECT_EQ(HitRects(record), laidOut) << "a compose at the same size lays out the same places";
}

}  // namespace
