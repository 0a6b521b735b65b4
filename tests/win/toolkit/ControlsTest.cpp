// Each control kind's properties and events, on a real window with real messages.
#include "runtime/ScopedWin32.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Controls.h"
#include "toolkit/DialogSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kPage = 0xECECEC;

// A GDI surface to have controls draw into.
class Canvas {
public:
    // Members are built in declaration order, so the bitmap exists before selected_ puts it into
    // the memory DC. Reordering the three fields would select a bitmap that has not been made yet.
    // The bitmap is made compatible with the screen DC rather than the memory DC, because a new
    // memory DC holds a one-pixel monochrome bitmap and a bitmap compatible with it would be
    // monochrome, which no colour test could read.
    Canvas(int width, int height)
        : dc_(CreateMemoryDC(WindowDC(nullptr).Get())),
          bitmap_(CreateCompatibleBitmap(WindowDC(nullptr).Get(), width, height)),
          selected_(dc_.Get(), bitmap_.Get()) {}
    HDC Get() const { return dc_.Get(); }

private:
    const MemoryDC dc_;
    const OwnedBitmap bitmap_;
    const SelectedObject selected_;
};

class ControlsTest : public ::testing::Test {
protected:
    // Loads a hidden 430x220 window on kPage holding the given rows, then pumps pending messages
    // so creation-time messages are handled before the test asserts. ASSERT_TRUE inside this void
    // helper ends only Load, not the calling test, so a failed load still lets the test body run,
    // though the test is marked failed.
    void Load(std::vector<ControlRow> rows) {
        window.definition = {
            .place = {40, 40, 430, 220}, .background = kPage, .visible = false, .controls = std::move(rows)};
        ASSERT_TRUE(LoadWindow(window));
        PumpPending();
    }
    // Destroys the window and pumps its destruction messages before the next test loads another
    // window.
    void TearDown() override {
        window.Destroy();
        PumpPending();
    }

    TestWindow window;
};

// A click comes from three paths: a mouse press and release inside the button, BM_CLICK, and Space
// down then up while the button has focus. Each path must raise onClick exactly once.
TEST_F(ControlsTest, PictureButtonClicksByMouseByKeyboardAndByMessage) {
    PictureButton button;
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    Load({{.control = &button, .name = L"按钮1", .place = {10, 10, 66, 66}, .text = L"开始替换"}});
    HWND h = button.Handle();
    EXPECT_EQ(WideText(h), L"开始替换");
    EXPECT_EQ(button.Caption(), std::wstring(L"开始替换"));

    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(clicks, 1);

    SendMessageW(h, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);

    SetFocus(h);
    SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
    // 0xC0000001 is a repeat count of 1 with the previous-state and transition bits set, the
    // lParam of a real key release.
    SendMessageW(h, WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_EQ(clicks, 3);

    // A press released outside the button is no click.
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    // (200, 200) is outside the 66x66 button in its client coordinates, so the release happens
    // away from it.
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(clicks, 3);
}

// WM_MOUSEMOVE must set Hovered and WM_MOUSELEAVE must clear it. Both messages are sent directly
// instead of moving the real cursor.
TEST_F(ControlsTest, PictureButtonTracksTheMouseForItsHoverLook) {
    PictureButton button;
    Load({{.control = &button, .name = L"按钮1", .place = {10, 10, 96, 20}, .text = L"选择图片"}});
    EXPECT_FALSE(button.Hovered());
    SendMessageW(button.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.Hovered());
    SendMessageW(button.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(button.Hovered());
}

// BM_CLICK both toggles the check and raises onClick once. SetChecked must reach the native state
// that BM_GETCHECK reads, and not only a cached flag.
TEST_F(ControlsTest, CheckBoxStateFollowsClicksAndTheProgram) {
    CheckBox check;
    int clicks = 0;
    check.onClick = [&] { ++clicks; };
    Load({{.control = &check, .name = L"选择框1", .place = {10, 10, 72, 16}, .text = L"删除空行"}});
    EXPECT_FALSE(check.Checked());
    EXPECT_EQ(WideText(check.Handle()), L"删除空行");
    SendMessageW(check.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(clicks, 1);
    check.SetChecked(false);
    EXPECT_EQ(SendMessageW(check.Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    check.SetChecked(true);
    EXPECT_EQ(SendMessageW(check.Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(check.Caption(), std::wstring(L"删除空行"));
}

// Every string is read back both through Text and through the native window text. A conversion
// that loses full-width or CJK characters on either side fails the test.
TEST_F(ControlsTest, EditBoxTextsRoundTripAsGbk) {
    EditBox single;
    EditBox multi;
    Load({{.control = &single, .name = L"编辑框1", .place = {10, 10, 128, 20}, .text = L"2000"},
          {.control = &multi, .name = L"编辑框3", .place = {10, 40, 56, 16}, .multiline = true}});
    EXPECT_EQ(single.Text(), std::wstring(L"2000"));

    single.SetText(L"D:\\书\\长篇");
    EXPECT_EQ(WideText(single.Handle()), L"D:\\书\\长篇");
    EXPECT_EQ(single.Text(), std::wstring(L"D:\\书\\长篇"));

    SetWindowTextW(single.Handle(), L"全角　空格ａｂ");
    EXPECT_EQ(single.Text(), std::wstring(L"全角　空格ａｂ"));

    // The working buffer keeps line breaks of either kind, and more than a typed box would take.
    const std::wstring lines(L"第一行\r\n第二行\n\r\n末行");
    // The text mixes \r\n, a bare \n and an empty line, so Text must hand the breaks back exactly
    // as given, without normalising them.
    multi.SetText(lines);
    EXPECT_EQ(multi.Text(), lines);
    // 5000 lines of 12 characters make 60000 characters, more than an edit control accepts from
    // typing by default, so SetText must lift that limit or work around it.
    std::wstring big;
    for (int i = 0; i < 5000; ++i) {
        big += L"天下大势，分久必合。\r\n";
    }
    multi.SetText(std::wstring(big));
    EXPECT_EQ(multi.Text(), std::wstring(big));
}

TEST_F(ControlsTest, LabelDrawsItsTextColourOnThePageColour) {
    Label label;
    Load({{.control = &label,
           .name = L"标签3",
           .place = {10, 10, 113, 25},
           .textColor = 0x0000FF,
           .exStyle = WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME}});
    EXPECT_EQ(label.Caption(), std::wstring());
    label.SetCaption(L"长篇");
    EXPECT_EQ(WideText(label.Handle()), L"长篇");
    EXPECT_NE(GetWindowLongPtrW(label.Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_NE(GetWindowLongPtrW(label.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);

    // A 4x4 canvas is enough: the test only reads the DC's colours and the returned brush, and
    // nothing is drawn.
    Canvas canvas(4, 4);
    // WM_CTLCOLORSTATIC goes to the parent window, which must set the label's text colour and the
    // page background on the DC and return a brush of the page colour.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(window.Handle(), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(canvas.Get()),
                                                       reinterpret_cast<LPARAM>(label.Handle())));
    EXPECT_EQ(GetTextColor(canvas.Get()), 0x0000FFu);
    EXPECT_EQ(GetBkColor(canvas.Get()), kPage);
    LOGBRUSH fill{};
    // GetObjectW fills a LOGBRUSH only when the handle is a brush, so a zero result means the
    // parent returned no usable brush.
    ASSERT_NE(GetObjectW(brush, sizeof fill, &fill), 0);
    EXPECT_EQ(fill.lbColor, kPage);
}

TEST_F(ControlsTest, TransparentLabelLetsThePageShowThroughAndReportsPresses) {
    TransparentLabel label;
    int presses = 0;
    label.onLeftButtonDown = [&] { ++presses; };
    Load({{.control = &label,
           .name = L"透明标签1",
           .place = {5, 1, 40, 184},
           .text = L"广告位招租",
           .font = {L"宋体", -37},
           .wordWrap = true}});

    // A press alone, with no release, raises onLeftButtonDown once.
    SendMessageW(label.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 100));
    EXPECT_EQ(presses, 1);

    // WM_GETFONT returns the font built from the row's face and height. A negative lfHeight asks
    // for a character height rather than a cell height, and the weight stays normal because the
    // row asks for no bold.
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label.Handle(), WM_GETFONT, 0, 0)), sizeof font, &font),
              0);
    EXPECT_EQ(font.lfHeight, -37);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_STREQ(font.lfFaceName, L"宋体");

    // Drawn on a white surface, what is not text is the page's colour, not the surface's.
    Canvas canvas(40, 184);
    // The surface is filled white and the caption is cleared before printing, so no glyph can
    // cover the sampled points. Any pixel still white shows the label left the surface unpainted.
    RECT all{0, 0, 40, 184};
    FillRect(canvas.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    label.SetCaption(L"");
    SendMessageW(label.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Get()), PRF_CLIENT);
    EXPECT_EQ(GetPixel(canvas.Get(), 20, 92), kPage);
    EXPECT_EQ(GetPixel(canvas.Get(), 0, 0), kPage);

    // The text goes in its colour: some pixel of the caption is pure red.
    label.SetCaption(L"广告位招租");
    // Only pixels of exactly 0x0000FF are counted, so anti-aliased glyph edges in blended shades
    // do not count, and a single solid pixel is enough.
    label.SetTextColor(0x0000FF);
    SendMessageW(label.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Get()), PRF_CLIENT);
    int red = 0;
    for (int y = 0; y < 184; ++y) {
        for (int x = 0; x < 40; ++x) {
            red += GetPixel(canvas.Get(), x, y) == 0x0000FF;
        }
    }
    EXPECT_GT(red, 0);
    // All five characters stand in the label, one under the other: red reaches its lowest fifth.
    int lowRed = 0;
    // With word wrap in a 40-pixel-wide label, each 37-high character takes its own line: 5 x 37 =
    // 185, so the fifth character reaches rows 148 to 184. Rows 150 to 183 are the last 34 of 184.
    for (int y = 150; y < 184; ++y) {
        for (int x = 0; x < 40; ++x) {
            lowRed += GetPixel(canvas.Get(), x, y) == 0x0000FF;
        }
    }
    EXPECT_GT(lowRed, 0);
    EXPECT_EQ(label.TextColor(), 0x0000FFu);
}

TEST_F(ControlsTest, TimerTicksFromLoadAndStopsAtIntervalZero) {
    Timer timer;
    int ticks = 0;
    timer.onTick = [&] { ++ticks; };
    // A timer row needs only a position. The timer has no window, so Handle stays null while ticks
    // still arrive.
    Load({{.control = &timer, .name = L"时钟1", .place = {232, 87}, .interval = 10}});
    EXPECT_EQ(timer.Interval(), 10u);
    EXPECT_EQ(timer.Handle(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    timer.SetInterval(0);
    PumpPending();
    // The snapshot is taken after the pump, so any tick already due when the interval became zero
    // is included in it.
    const int stopped = ticks;
    // A probe timer of three times the interval fires twice: the stopped timer would have ticked.
    static int probes;
    // probes is static because the callback is a captureless lambda converted to a TIMERPROC,
    // which cannot capture. It is reset here because a static keeps its value across tests.
    probes = 0;
    // A thread timer with no window gets a fresh id from SetTimer, and KillTimer needs that id.
    // Two 30 ms probe ticks mean at least 60 ms passed, about six intervals of the stopped 10 ms
    // timer.
    const UINT_PTR probe = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) { ++probes; });
    EXPECT_TRUE(PumpUntil([] { return probes >= 2; }));
    KillTimer(nullptr, probe);
    EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlsTest, HyperlinkOpensItsTargetThroughTheShellAndChangesColour) {
    Hyperlink link;
    std::vector<std::wstring> opened;
    DialogSeam script;
    script.shellOpen = [&](const std::wstring& target) { opened.push_back(target); };
    ScopedDialogSeam seam(script);
    Load({{.control = &link,
           .name = L"超级链接框1",
           .place = {84, 175, 256, 12},
           .text = L"作者QQ空间：网址",
           .backColor = 0xECECEC,
           .align = Align::Center,
           .target = L"https://example.com/主页"}});
    // The colours the test expects: 0xFF0000 before any hover, 0xFF0090 while hovered, and
    // 0x0000FF once visited and no longer hovered.
    EXPECT_EQ(link.CurrentColor(), 0xFF0000u);

    SendMessageW(link.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(link.CurrentColor(), 0xFF0090u);
    // A press and release inside the link open its target once, with the non-ASCII path passed
    // through unchanged.
    SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(link.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], L"https://example.com/主页");
    SendMessageW(link.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(link.Visited());
    EXPECT_EQ(link.CurrentColor(), 0x0000FFu);

    // Enter opens the target again without the mouse, so opened grows to two.
    SendMessageW(link.Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(opened.size(), 2u);
    // Releasing the button away from the link is no click.
    SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // x = 300 lies beyond the 256-wide link.
    SendMessageW(link.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 3));
    EXPECT_EQ(opened.size(), 2u);
}

// The ink of a caption drawn on its background: the rectangle of the pixels that differ from it.
RECT InkBounds(HDC dc, int width, int height, COLORREF background) {
    // InkBounds starts from an inverted rectangle (left = width, right = 0), so the first
    // differing pixel sets all four edges. With no ink it stays inverted, left >= right, which
    // callers test. A single differing pixel at (5, 7) gives {5, 7, 6, 8}.
    RECT ink{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (GetPixel(dc, x, y) != background) {
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                       std::max<LONG>(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

TEST_F(ControlsTest, HyperlinkCentresItsCaptionBothWaysOnItsBackground) {
    Hyperlink link;
    Load({{.control = &link,
           .name = L"超级链接框1",
           .place = {10, 10, 256, 40},
           .text = L"作者空间",
           .backColor = 0xECECEC,
           .target = L"https://example.com/"}});
    Canvas canvas(256, 40);
    RECT all{0, 0, 256, 40};
    FillRect(canvas.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(link.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Get()), PRF_CLIENT);
    // Both corners showing backColor over the white fill prove the link paints its whole client
    // area, so InkBounds can measure against that colour.
    EXPECT_EQ(GetPixel(canvas.Get(), 0, 0), 0xECECECu);
    EXPECT_EQ(GetPixel(canvas.Get(), 255, 39), 0xECECECu);
    const RECT ink = InkBounds(canvas.Get(), 256, 40, 0xECECEC);
    ASSERT_LT(ink.left, ink.right);
    // Margins alike on either side; above and below they may differ by what the face leaves under its
    // characters for descenders.
    EXPECT_LE(std::abs((ink.left - 0) - (256 - ink.right)), 1);
    // Left margin is ink.left and right margin is 256 - ink.right. Ink spanning 100 to 155 gives
    // margins of 100 and 101, which the one-pixel slack allows. Vertically the slack is three
    // pixels.
    EXPECT_LE(std::abs((ink.top - 0) - (40 - ink.bottom)), 3);
}

class ColorPickerTest : public ControlsTest {
protected:
    void SetUp() override {
        // The handler is set before Load, so any event raised while loading would be recorded.
        // ShowsBlackAtStartWithoutAnEvent relies on that.
        picker.onColorChanged = [this] { changes.push_back(picker.Color()); };
        Load({{.control = &picker, .name = L"颜色选择器1", .place = {92, 8, 96, 20}}});
    }
    // Picks an entry as the user does: the selection changes and the list says so.
    void Choose(int index) {
        // CB_SETCURSEL does not send CBN_SELCHANGE, so Choose sends that notification to the
        // parent itself, as the combo box does when a user picks an entry.
        SendMessageW(picker.Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(picker.Handle()), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(picker.Handle()));
    }
    // CustomEntry is the last list entry, count - 1. These tests treat it as the entry that opens
    // the colour dialog.
    int CustomEntry() const { return static_cast<int>(SendMessageW(picker.Handle(), CB_GETCOUNT, 0, 0)) - 1; }

    ColorPicker picker;
    std::vector<COLORREF> changes;
};

TEST_F(ColorPickerTest, ShowsBlackAtStartWithoutAnEvent) {
    EXPECT_EQ(picker.Color(), 0x000000u);
    EXPECT_TRUE(changes.empty());
    RECT rect = RectInParent(picker.Handle());
    EXPECT_EQ(rect.left, 92);
    EXPECT_EQ(rect.top, 8);
    EXPECT_EQ(rect.right - rect.left, 96);
    EXPECT_EQ(rect.bottom - rect.top, 20);
}

TEST_F(ColorPickerTest, PickingACustomColourRaisesTheEventWithThatColour) {
    DialogSeam script;
    // 0xFFFFFFFF is never a COLORREF the picker holds, so it still being there would show the
    // dialog hook never ran.
    COLORREF offered = 0xFFFFFFFF;
    script.chooseColor = [&](HWND, COLORREF initial) -> std::optional<COLORREF> {
        offered = initial;
        return 0x123456;
    };
    ScopedDialogSeam seam(script);
    Choose(CustomEntry());
    EXPECT_EQ(offered, 0x000000u);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], 0x123456u);
    EXPECT_EQ(picker.Color(), 0x123456u);
}

TEST_F(ColorPickerTest, CancellingTheColourDialogKeepsTheColourAndRaisesNothing) {
    DialogSeam script;
    script.chooseColor = [](HWND, COLORREF) -> std::optional<COLORREF> { return std::nullopt; };
    ScopedDialogSeam seam(script);
    Choose(CustomEntry());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(picker.Color(), 0x000000u);
    // After a cancel the selection goes back to entry 0.
    EXPECT_EQ(SendMessageW(picker.Handle(), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ColorPickerTest, PickingAListedColourRaisesTheEventAndTheProgramSettingDoesNot) {
    // Entry 2 holds some colour other than black. The test only needs the event to carry the
    // colour that Color reports.
    Choose(2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NE(changes[0], 0x000000u);
    EXPECT_EQ(picker.Color(), changes[0]);

    // Setting the colour from the program raises no event, even twice in a row.
    picker.SetColor(0x0000FF);
    picker.SetColor(0x654321);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(picker.Color(), 0x654321u);
}

// A CommonDialog and a BrowserBox have no window handle, so their properties live only in the
// objects. A height of 0 is kept as given.
TEST_F(ControlsTest, WindowlessControlsKeepTheirProperties) {
    CommonDialog dialog;
    BrowserBox browser;
    Load({{.control = &dialog, .name = L"通用对话框1", .place = {232, 128, 56, 24}, .filter = L"图片|*.png"},
          {.control = &browser, .name = L"超文本浏览框1", .place = {40, 96, 80, 0}}});
    EXPECT_EQ(dialog.Handle(), nullptr);
    EXPECT_EQ(dialog.Filter(), std::wstring(L"图片|*.png"));
    EXPECT_EQ(dialog.FileName(), std::wstring());
    dialog.SetFilter(L"文本文件|");
    EXPECT_EQ(dialog.Filter(), std::wstring(L"文本文件|"));
    EXPECT_EQ(browser.Handle(), nullptr);
    EXPECT_EQ(browser.Placement().height, 0);
    EXPECT_EQ(browser.Address(), std::wstring());
}

}  // namespace
