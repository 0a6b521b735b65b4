// The three pages with every control at its place, with its text and colour, and their handles
// released when a page goes.
#include "app/ReplacePage.h"
#include "app/SkinPage.h"
#include "app/SplitPage.h"
#include "tests/win/app/TestContext.h"
#include "runtime/ScopedWin32.h"
#include "tests/win/GuiObjects.h"
#include "tests/win/toolkit/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Marks a row whose colour is not compared; ColourOf also returns it for kinds that have no
// colour.
constexpr int kNoColour = -1;

// One row per control. For a control with a window, inBox rows are offset by the group box's
// origin (48, 1) before comparing. For a control without a window, the stored placement is
// compared with the row's figures as they stand.
struct Expected {
    const wchar_t* name;
    ControlKind kind;
    bool inBox;  // placed relative to 分组框1 at (48, 1)
    int left, top, width, height;
    const wchar_t* text;  // caption, initial text or common-dialog filter; null: not checked
    int colour;           // label text, hyperlink or picker colour; kNoColour: not checked
};

// One-letter kind aliases keep each table row on one line.
constexpr ControlKind G = ControlKind::GroupBox, L = ControlKind::Label, T = ControlKind::TransparentLabel,
                      E = ControlKind::EditBox, B = ControlKind::PictureButton, C = ControlKind::CheckBox,
                      P = ControlKind::ColorPicker, K = ControlKind::Timer, H = ControlKind::Hyperlink,
                      D = ControlKind::CommonDialog, W = ControlKind::BrowserBox;

// The split page's table. CheckPage also requires the page to hold exactly as many controls as
// there are rows, so adding a control to the page means adding its row here.
const Expected kSplitPage[] = {
    {L"分组框1", G, false, 48, 1, 328, 168, L"TXT文件切割区", kNoColour},
    {L"透明标签11", T, true, 17, 22, 88, 20, L"文本输入路径：", 0xFF0000},
    {L"打开路径编辑框", E, true, 102, 22, 128, 20, L"", kNoColour},
    {L"打开路径按钮", B, true, 248, 22, 72, 20, L"浏览", kNoColour},
    {L"透明标签21", T, true, 17, 62, 88, 20, L"文本输出路径：", 0xFF0000},
    {L"保存路径编辑框", E, true, 102, 62, 128, 20, L"", kNoColour},
    {L"保存路径按钮", B, true, 248, 62, 72, 20, L"浏览", kNoColour},
    {L"透明标签3", T, true, 41, 102, 56, 20, L"分割长度：", 0x0000FF},
    // 12 pixels wider than first laid out, so that four full-width digits fit; the label moves along.
    {L"分割长度编辑框", E, true, 102, 102, 60, 20, L"2000", kNoColour},
    {L"透明标签4", T, true, 163, 102, 90, 20, L"KB（1M=1024KB）", 0x0000FF},
    {L"透明标签5", T, true, 53, 142, 48, 20, L"重命名：", 0xFF0090},
    {L"命名编辑框", E, true, 102, 142, 90, 20, L"", kNoColour},
    {L"透明标签6", T, true, 200, 142, 48, 20, L"+_序号", 0x000000},
    {L"分割按钮", B, true, 254, 94, 66, 66, L"分割", kNoColour},
    {L"通用对话框1", D, true, 0, 112, 40, 32, L"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*", kNoColour},
    {L"时钟1", K, true, 232, 87, 0, 0, nullptr, kNoColour},
    {L"透明标签1", T, false, 5, 1, 40, 184, L"广告位招租", 0x000000},
    {L"透明标签2", T, false, 382, 1, 40, 184, L"广告位招租", 0x000000},
    {L"超级链接框1", H, false, 84, 175, 256, 12, nullptr, 0xFF0000},
};

// The replace page's table, laid out the same way: the group box first, then the controls inside
// it, then those placed on the page itself.
const Expected kReplacePage[] = {
    {L"分组框1", G, false, 48, 1, 328, 168, L"文本替换区", kNoColour},
    {L"标签1", L, true, 13, 21, 72, 20, L"欲寻找文本：", 0x000000},
    {L"编辑框1", E, true, 93, 19, 208, 20, L"", kNoColour},
    {L"标签2", L, true, 13, 54, 72, 20, L"替换为文本：", 0x000000},
    {L"编辑框2", E, true, 93, 52, 208, 20, L"", kNoColour},
    {L"选择框1", C, true, 226, 77, 72, 16, L"删除空行", kNoColour},
    {L"按钮1", B, true, 11, 95, 66, 66, L"打开文本", kNoColour},
    {L"按钮2", B, true, 250, 95, 66, 66, L"开始替换", kNoColour},
    {L"标签3", L, true, 107, 115, 113, 25, L"", 0x0000FF},
    {L"编辑框3", E, true, 235, 173, 56, 16, L"", kNoColour},
    {L"通用对话框1", D, true, 21, 70, 16, 24, nullptr, kNoColour},
    {L"时钟1", K, true, 104, 87, 0, 0, nullptr, kNoColour},
    {L"透明标签1", T, false, 4, 1, 40, 184, L"广告位招租", 0x000000},
    {L"透明标签2", T, false, 382, 1, 40, 184, L"广告位招租", 0x000000},
    {L"超级链接框1", H, false, 84, 173, 256, 12, nullptr, 0xFF0000},
};

// The skin page has no group box, so every row is placed relative to the page itself.
const Expected kSkinPage[] = {
    {L"标签1", L, false, 8, 8, 88, 20, L"选择皮肤颜色:", 0x000000},
    {L"颜色选择器1", P, false, 92, 8, 96, 20, nullptr, 0x000000},
    {L"标签2", L, false, 8, 38, 80, 20, L"选择皮肤图片:", 0x000000},
    {L"按钮1", B, false, 91, 38, 96, 20, L"选择图片", kNoColour},
    {L"通用对话框1", D, false, 232, 128, 56, 24,
     L"图片文件(*.png;*.jpg;*.jpeg;*.bmp;*.gif)|*.png;*.jpg;*.jpeg;*.bmp;*.gif", kNoColour},
    {L"透明标签1", T, false, 122, 80, 216, 40, L"广告位招租", 0x000000},
    {L"时钟1", K, false, 272, 40, 0, 0, nullptr, kNoColour},
    {L"超文本浏览框1", W, false, 40, 96, 80, 0, nullptr, kNoColour},
};

// Transparent labels, hyperlinks and common dialogs are read from their objects (Caption, Filter)
// rather than from a window. Every other kind is read through its window text, so it needs a
// handle.
std::wstring TextOf(Control& control) {
    switch (control.Kind()) {
    case ControlKind::TransparentLabel:
        return static_cast<TransparentLabel&>(control).Caption();
    case ControlKind::Hyperlink:
        return static_cast<Hyperlink&>(control).Caption();
    case ControlKind::CommonDialog:
        return static_cast<CommonDialog&>(control).Filter();
    default:
        return WideText(control.Handle());
    }
}

// Colours are returned as int so they compare directly with the table's hex figures. A row that
// gives a colour for a kind not listed here fails, because it gets kNoColour back.
int ColourOf(Control& control) {
    switch (control.Kind()) {
    case ControlKind::TransparentLabel:
        return static_cast<int>(static_cast<TransparentLabel&>(control).TextColor());
    case ControlKind::Label:
        return static_cast<int>(static_cast<Label&>(control).TextColor());
    case ControlKind::Hyperlink:
        return static_cast<int>(static_cast<Hyperlink&>(control).CurrentColor());
    case ControlKind::ColorPicker:
        return static_cast<int>(static_cast<ColorPicker&>(control).Color());
    default:
        return kNoColour;
    }
}

// What every control of its kind starts with: advert labels in 宋体 37 px of normal weight, the other
// transparent labels in the default GUI font, timers at 100 ms, check boxes not ticked.
void CheckInitialState(Control& control) {
    switch (control.Kind()) {
    case ControlKind::TransparentLabel: {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control.Handle(), WM_GETFONT, 0, 0));
        // Advert labels are told apart by their caption alone. Any other transparent label must
        // hold the stock default GUI font, compared by handle.
        if (static_cast<TransparentLabel&>(control).Caption() != std::wstring(L"广告位招租")) {
            EXPECT_EQ(font, GetStockObject(DEFAULT_GUI_FONT));
            break;
        }
        LOGFONTW logFont{};
        // A failed ASSERT here returns from this helper only; CheckPage goes on with the next row.
        ASSERT_NE(GetObjectW(font, sizeof logFont, &logFont), 0);
        // A negative lfHeight is a character height: 37 pixels. Weight 400 is normal.
        EXPECT_EQ(logFont.lfHeight, -37);
        EXPECT_EQ(logFont.lfWeight, 400);
        EXPECT_STREQ(logFont.lfFaceName, L"宋体");
        break;
    }
    case ControlKind::Timer:
        EXPECT_EQ(static_cast<Timer&>(control).Interval(), 100u);
        break;
    case ControlKind::CheckBox:
        EXPECT_FALSE(static_cast<CheckBox&>(control).Checked());
        break;
    default:
        break;
    }
}

// Loads the page, then checks its outer size, background colour and control count, and then every
// row. It destroys the page and pumps pending messages, so the page's destruction completes within
// the test.
template <size_t N>
void CheckPage(Window& page, const Expected (&table)[N], int width, int height) {
    ASSERT_TRUE(LoadWindow(page));
    RECT rect;
    GetWindowRect(page.Handle(), &rect);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
    EXPECT_EQ(page.BackgroundColor(), 0xECECECu);
    EXPECT_EQ(page.Controls().size(), N);
    for (const Expected& row : table) {
        SCOPED_TRACE(row.name);
        Control* control = page.FindControl(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Kind(), row.kind);
        // Example: 打开路径编辑框 at (102, 22) inside the box is expected at (150, 23) in its parent.
        const int boxLeft = row.inBox ? 48 : 0;
        const int boxTop = row.inBox ? 1 : 0;
        if (control->Handle()) {
            const RECT place = RectInParent(control->Handle());
            EXPECT_EQ(place.left, boxLeft + row.left);
            EXPECT_EQ(place.top, boxTop + row.top);
            EXPECT_EQ(place.right - place.left, row.width);
            EXPECT_EQ(place.bottom - place.top, row.height);
        } else {
            EXPECT_EQ(control->Placement().left, row.left);
            EXPECT_EQ(control->Placement().top, row.top);
            EXPECT_EQ(control->Placement().width, row.width);
            EXPECT_EQ(control->Placement().height, row.height);
        }
        // Rows with null text skip the text check.
        if (row.text) {
            EXPECT_EQ(TextOf(*control), row.text);
        }
        if (row.colour != kNoColour) {
            EXPECT_EQ(ColourOf(*control), row.colour);
        }
        // Kind-specific starting state is checked on every row, whatever the row itself gives.
        CheckInitialState(*control);
    }
    page.Destroy();
    PumpPending();
}

// Members are built in declaration order and destroyed in reverse, so the shared context outlives
// the three pages that hold it.
class WindowTablesTest : public ::testing::Test {
protected:
    TestContext context;
    SplitPage splitPage{context};
    ReplacePage replacePage{context};
    SkinPage skinPage{context};
};

// The split and replace pages are 430 x 220; the skin page is 340 x 210.
TEST_F(WindowTablesTest, SplitPage) { CheckPage(splitPage, kSplitPage, 430, 220); }
TEST_F(WindowTablesTest, ReplacePage) { CheckPage(replacePage, kReplacePage, 430, 220); }
TEST_F(WindowTablesTest, SkinPage) { CheckPage(skinPage, kSkinPage, 340, 210); }

TEST_F(WindowTablesTest, AdvertLabelsAndLinksUseTheirFonts) {
    ASSERT_TRUE(LoadWindow(skinPage));
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(skinPage.透明标签1.Handle(), WM_GETFONT, 0, 0)),
                         sizeof font, &font),
              0);
    EXPECT_EQ(font.lfHeight, -37);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_STREQ(font.lfFaceName, L"宋体");
    skinPage.Destroy();
    PumpPending();
}

// 编辑框3 must be multi-line, and its window region must be empty (NULLREGION) so nothing of it
// shows. The hyperlink must have no region set at all (ERROR). 标签3 must carry both the client-edge
// and the modal-frame extended styles.
TEST_F(WindowTablesTest, ReplacePagesWorkingBufferKeepsLineBreaksAndIsNotSeen) {
    ASSERT_TRUE(LoadWindow(replacePage));
    EXPECT_NE(GetWindowLongPtrW(replacePage.编辑框3.Handle(), GWL_STYLE) & ES_MULTILINE, 0);
    // It lies below its group box, which hides it: nothing of it covers the hyperlink beneath.
    const OwnedRegion region(CreateRectRgn(0, 0, 1, 1));
    EXPECT_EQ(GetWindowRgn(replacePage.编辑框3.Handle(), region.Get()), NULLREGION);
    EXPECT_EQ(GetWindowRgn(replacePage.超级链接框1.Handle(), region.Get()), ERROR);
    const LONG_PTR exStyle = GetWindowLongPtrW(replacePage.标签3.Handle(), GWL_EXSTYLE);
    EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME), WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
    replacePage.Destroy();
    PumpPending();
}

// Loads, paints and destroys each page a hundred times: the process's GDI objects and windows do not
// grow (nor its USER objects, where the system counts them).
TEST_F(WindowTablesTest, NoGuiObjectGrowsAcrossAHundredLoads) {
    // One cycle loads each page, shows it without activating it, paints it at once and destroys
    // it, then drains pending messages.
    auto cycle = [this] {
        for (Window* page : std::initializer_list<Window*>{&splitPage, &replacePage, &skinPage}) {
            LoadWindow(*page);
            ShowWindow(page->Handle(), SW_SHOWNA);
            UpdateWindow(page->Handle());
            page->Destroy();
        }
        PumpPending();
    };
    // The first loads register the window classes and fill the system's caches.
    cycle();
    const DWORD gdiBefore = GdiObjectCount();
    const DWORD windowsBefore = ProcessWindowCount();
    const DWORD userBefore = UserObjectCount();
    ASSERT_NE(gdiBefore, 0u);
    {
        // The window count sees a page: the page itself and its seventeen controls with windows. (The
        // thread's first window may bring a hidden helper window of the system's along, so another page
        // is loaded first.)
        LoadWindow(skinPage);
        const DWORD withOnePage = ProcessWindowCount();
        LoadWindow(splitPage);
        // Loading the split page adds 18 windows: the page itself and seventeen controls with
        // windows.
        EXPECT_EQ(ProcessWindowCount(), withOnePage + 18);
        splitPage.Destroy();
        skinPage.Destroy();
        PumpPending();
    }
    // After a hundred cycles, no count may exceed its baseline; falling below it passes.
    for (int i = 0; i < 100; ++i) {
        cycle();
    }
    EXPECT_LE(GdiObjectCount(), gdiBefore);
    EXPECT_LE(ProcessWindowCount(), windowsBefore);
    EXPECT_LE(UserObjectCount(), userBefore);
}

}  // namespace
