// The real main window and its pages at the display's DPI: run once per prefix, each with its own
// LogPixels, and told the DPI to expect in TARNEL_EXPECTED_DPI. Every expected rectangle is a 96-DPI
// figure times DPI / 96, rounded here with the floating-point quotient, independently of the program.
#include "../toolkit/TestSupport.h"
#include "app/App.h"
#include "app/Banner.h"
#include "app/ChapterWindow.h"
#include "runtime/DisplayDpiWin32.h"
#include "skin/FrameSurfaces.h"
#include "skin/Records.h"
#include "skin/SkinEngine.h"
#include "skin/SkinnedFrame.h"
#include "toolkit/Control.h"
#include "toolkit/ListView.h"
#include "toolkit/TransparentLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

int ExpectedDpi() {
    const char* value = std::getenv("TARNEL_EXPECTED_DPI");
    return value ? std::atoi(value) : 96;
}

// A 96-DPI figure at dpi, rounded to nearest with halves away from zero.
int At(int dpi, int figure) { return static_cast<int>(std::lround(figure * dpi / 96.0)); }

// A name for a failure message (gtest prints UTF-8).
std::string Utf8(const std::wstring& text) {
    const std::wstring wide = text;
    char buffer[256] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    return buffer;
}

RECT RectOf(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

std::string Describe(const RECT& r) {
    char text[80];
    std::snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

void ExpectRect(const RECT& actual, const RECT& expected, const std::string& what) {
    EXPECT_TRUE(EqualRect(&actual, &expected))
        << what << L": " << Describe(actual) << L" instead of " << Describe(expected);
}

// A control's rectangle in its page's client coordinates.
RECT PlacedRect(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

const FrameElement* FindButton(const SkinnedWindow& record, int32_t kind) {
    for (const FrameElement& element : record.Elements) {
        if (element.nGroup == ELEMENT_CAPTION_BUTTON && element.nKind == kind) return &element;
    }
    return nullptr;
}

// The program as it starts: the engine and its resources, the main window and its pages.
class DpiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = new SkinEngine;
        StartSkinEngine();
    }

    void SetUp() override {
        app_.emplace(*engine, nullptr);
        ASSERT_TRUE(app_->Start());
        main_ = GetWindowHandle(app_->mainWindow);
        PumpPending();
    }

    void TearDown() override {
        app_.reset();
        PumpPending();
    }

    // The engine of the whole suite, as the program has one for its run.
    static inline SkinEngine* engine = nullptr;
    std::optional<App> app_;

    const SkinnedWindow& Record() const { return *SkinnedRecord(main_); }

    SIZE WindowSize() const {
        RECT r;
        GetWindowRect(main_, &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    // The caption buttons, the tabs and the status element where the 96-DPI frame has them, scaled.
    void ExpectFrameAt(int dpi) {
        const SIZE size = WindowSize();
        EXPECT_EQ(size.cx, At(dpi, 430));
        EXPECT_EQ(size.cy, At(dpi, 305));
        const SkinnedWindow& record = Record();
        // Close at W - 45, then one 27-wide step per button; maximise and restore share a slot.
        struct Slot {
            int32_t kind;
            int step;
            int width;
        };
        const Slot slots[] = {{BUTTON_CLOSE, 0, 40},    {BUTTON_MAXIMIZE, 1, 27},  {BUTTON_RESTORE, 1, 27},
                              {BUTTON_MINIMIZE, 2, 27}, {BUTTON_MAIN_MENU, 3, 27}, {BUTTON_HELP, 4, 27}};
        for (const Slot& slot : slots) {
            const FrameElement* button = FindButton(record, slot.kind);
            ASSERT_NE(button, nullptr) << slot.kind;
            const RECT expected =
                RectOf(size.cx - At(dpi, 45) - slot.step * At(dpi, 27), At(dpi, 1), At(dpi, slot.width), At(dpi, 19));
            ExpectRect(*button->rcHit, expected, "caption button " + std::to_string(slot.kind));
        }
        int tab = 0;
        for (const FrameElement& element : record.Elements) {
            if (element.nGroup != ELEMENT_PAGE_TAB) continue;
            ExpectRect(*element.rcHit, RectOf(At(dpi, 5 + 60 * tab), At(dpi, 27), At(dpi, 60), At(dpi, 52)),
                       "tab " + std::to_string(tab));
            ++tab;
        }
        EXPECT_EQ(tab, 3);
        const FrameElement& status = record.Element(record.nStatusElement);
        ExpectRect(
            *status.rcHit,
            RectOf(At(dpi, 5), size.cy - At(dpi, 26) - At(dpi, 3), size.cx - At(dpi, 10) - At(dpi, 10), At(dpi, 26)),
            "status element");
    }

    // Every control of a page where its table row puts it (inside its group box), scaled; the page
    // itself fills the panel between the banner and the status strip.
    void ExpectPageAt(Window& page, int dpi) {
        const SIZE size = WindowSize();
        const RECT panel = RectOf(At(dpi, 3), At(dpi, 80) + At(dpi, 1), size.cx - At(dpi, 6),
                                  size.cy - At(dpi, 80) - At(dpi, 1) - At(dpi, 26) - At(dpi, 3));
        const RECT placed = PlacedRect(page.Handle());
        ExpectRect(placed, panel, "page window");
        for (const Control* control : page.Controls()) {
            if (!control->Handle()) continue;
            const Place& p = control->Placement();
            const Control* box = control->Box();
            const int originX = box ? At(dpi, box->Placement().left) : 0;
            const int originY = box ? At(dpi, box->Placement().top) : 0;
            const RECT rect = PlacedRect(control->Handle());
            RECT expected =
                RectOf(originX + At(dpi, p.left), originY + At(dpi, p.top), At(dpi, p.width), At(dpi, p.height));
            // A drop-down list's window also holds its list; its height is the list's business.
            if (control->Kind() == ControlKind::ColorPicker) expected.bottom = rect.bottom;
            ExpectRect(rect, expected, Utf8(control->Name()));
        }
    }

    HWND main_ = nullptr;
};

TEST_F(DpiTest, TheSystemReportsThePrefixDpiForTheWindow) {
    EXPECT_EQ(SystemDpi(), ExpectedDpi());
    EXPECT_EQ(WindowDpi(main_), ExpectedDpi());
    EXPECT_EQ(app_->mainWindow.Dpi(), ExpectedDpi());
}

TEST_F(DpiTest, FrameElementsAreTheDesignFiguresScaled) { ExpectFrameAt(ExpectedDpi()); }

TEST_F(DpiTest, PageControlsAreTheDesignFiguresScaled) {
    const int dpi = ExpectedDpi();
    const std::pair<const wchar_t*, Window*> pages[] = {
        {L"文本切割", &app_->splitPage}, {L"文本替换", &app_->replacePage}, {L"皮肤设置", &app_->skinPage}};
    for (const auto& [name, page] : pages) {
        ASSERT_TRUE(engine->SelectPage(main_, name));
        PumpPending();
        SCOPED_TRACE(name);
        ExpectPageAt(*page, dpi);
    }
}

// The 章节目录 window opened for a small novel: its size, every control where its layout puts it, the
// list's columns, and margins the same on both sides, all at the display's DPI.
TEST_F(DpiTest, TheChapterWindowIsTheDesignFiguresScaled) {
    const int dpi = ExpectedDpi();
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring path = std::wstring(temp) + L"tarnel-dpi-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    {
        // GBK: 第一章, a line of text, 第二章.
        const char text[] = "\xB5\xDA\xD2\xBB\xD5\xC2\r\nabc\r\n\xB5\xDA\xB6\xFE\xD5\xC2\r\nabc\r\n";
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, text, sizeof text - 1, &written, nullptr);
        CloseHandle(file);
    }
    ChapterWindow& window = app_->chapterWindow;
    window.Open(path, main_);
    ASSERT_TRUE(PumpUntil([&] { return window.IsLoaded() && !window.Busy(); }));
    const HWND h = window.Handle();
    EXPECT_EQ(window.Dpi(), dpi);
    RECT outer{};
    GetWindowRect(h, &outer);
    EXPECT_EQ(outer.right - outer.left, At(dpi, 720));
    EXPECT_EQ(outer.bottom - outer.top, At(dpi, 520));
    for (const Control* control : window.Controls()) {
        if (!control->Handle()) continue;
        const Place& p = control->Placement();
        ExpectRect(PlacedRect(control->Handle()), RectOf(At(dpi, p.left), At(dpi, p.top), At(dpi, p.width), At(dpi, p.height)),
                   Utf8(control->Name()));
    }
    const HWND list = window.章节列表.Handle();
    const int widths[] = {44, 190, 48, 60, 60, 64, 130, 100};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ListView_GetColumnWidth(list, i), At(dpi, widths[i])) << "column " << i;
    RECT client{};
    GetClientRect(h, &client);
    const RECT placed = PlacedRect(list);
    EXPECT_LE(std::abs((client.right - placed.right) - placed.left), 1) << Describe(placed);
    window.Destroy();
    PumpPending();
    DeleteFileW(path.c_str());
}

// The default skin colour 0xD2B30E (red 14, green 179, blue 210) with white of alpha a over it.
COLORREF SkinUnderWhite(double alpha) {
    auto mix = [&](int c) { return static_cast<int>(std::lround(c + (255 - c) * alpha / 255.0)); };
    return RGB(mix(14), mix(179), mix(210));
}

bool Near(COLORREF actual, COLORREF expected, int tolerance) {
    return std::abs(GetRValue(actual) - GetRValue(expected)) <= tolerance &&
           std::abs(GetGValue(actual) - GetGValue(expected)) <= tolerance &&
           std::abs(GetBValue(actual) - GetBValue(expected)) <= tolerance;
}

TEST_F(DpiTest, FramePixelsAtScaledPositionsAreTheSkinColours) {
    const int dpi = ExpectedDpi();
    const SIZE size = WindowSize();
    const HDC cache = CacheDCOf(main_);
    ASSERT_NE(cache, nullptr);
    struct Probe {
        const wchar_t* where;
        int x, y;
        COLORREF colour;
        int tolerance;
    };
    // The gloss is white falling evenly from alpha 128 at the top to 0 at its last row (89), over
    // 90 rows at 96 DPI; the bilinear stretch of the nearest sheet gets within a few levels.
    const double glossAlphaAt45 = 128.0 * (1.0 - 45.0 / 89.0);
    const Probe probes[] = {
        {L"skin colour between the status strip and the border", size.cx / 2, size.cy - At(dpi, 3), SkinUnderWhite(0),
         2},
        {L"client panel fill", At(dpi, 3) + At(dpi, 10), At(dpi, 81) + At(dpi, 10), RGB(248, 246, 246), 0},
        {L"gloss over the skin colour, halfway down the banner", At(dpi, 250), At(dpi, 45),
         SkinUnderWhite(glossAlphaAt45), 5},
        {L"gloss near the top of the banner", At(dpi, 250), At(dpi, 5), SkinUnderWhite(128.0 * (1.0 - 5.0 / 89.0)), 5},
    };
    for (const Probe& probe : probes) {
        const COLORREF actual = GetPixel(cache, probe.x, probe.y);
        EXPECT_TRUE(Near(actual, probe.colour, probe.tolerance))
            << probe.where << L" at (" << probe.x << L", " << probe.y << L"): 0x" << std::hex << actual << L" instead of 0x"
            << probe.colour;
    }
    // The border's outline is darker than the skin along the top edge, over its whole length.
    for (const int x : {At(dpi, 20), static_cast<int>(size.cx / 2), static_cast<int>(size.cx - At(dpi, 20))}) {
        const COLORREF edge = GetPixel(cache, x, 0);
        EXPECT_LT(GetBValue(edge), 210) << x;
        EXPECT_LT(GetGValue(edge), 179) << x;
    }
}

// The extent of a text in a font. Its width ends where the ink of the last character ends: a
// full-width colon, for one, leaves the right half of its cell blank, and cutting blank cuts nothing.
SIZE TextExtent(HFONT font, const std::wstring& text) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ABC last{};
    if (!text.empty() && GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC > 0) {
        extent.cx -= last.abcC;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return extent;
}

// Where the ink of a label's wrapped text ends: one character a line, lines at the character height,
// the first line's internal leading above the label's top (as the label sets them).
int WrappedInkBottom(HFONT font, const std::wstring& text) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    GLYPHMETRICS glyph{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GetGlyphOutlineW(dc, text.back(), GGO_METRICS, &glyph, 0, nullptr, &identity);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    const int pitch = metrics.tmHeight - metrics.tmInternalLeading;
    const int lastLineTop = static_cast<int>(text.size() - 1) * pitch - metrics.tmInternalLeading;
    return lastLineTop + metrics.tmAscent - glyph.gmptGlyphOrigin.y + static_cast<int>(glyph.gmBlackBoxY);
}

HFONT SongFont(int pixelHeight, int weight) {
    return CreateFontW(-pixelHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
}

// The stock GUI font's face at its 96-DPI height (-11) scaled.
HFONT GuiFaceFont(int dpi) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = -At(dpi, 11);
    font.lfWidth = 0;
    return CreateFontIndirectW(&font);
}

std::wstring NativeText(HWND hWnd) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hWnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

TEST_F(DpiTest, NoCaptionIsCut) {
    const int dpi = ExpectedDpi();
    const HFONT guiFont = GuiFaceFont(dpi);
    const HFONT buttonFont = SongFont(At(dpi, 12), FW_BOLD);
    for (Window* page : std::initializer_list<Window*>{&app_->splitPage, &app_->replacePage, &app_->skinPage}) {
        for (const Control* control : page->Controls()) {
            const HWND h = control->Handle();
            if (!h) continue;
            RECT client;
            GetClientRect(h, &client);
            const std::string name = Utf8(control->Name());
            std::wstring text = NativeText(h);
            SIZE extent{};
            int room = client.right;
            switch (control->Kind()) {
            case ControlKind::Label:
            case ControlKind::GroupBox:
                extent = TextExtent(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), text);
                break;
            case ControlKind::CheckBox:
                extent = TextExtent(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), text);
                room -= At(dpi, 16);  // the box and the gap beside it
                break;
            case ControlKind::PictureButton:
                // The caption at the font the button starts from, before it would shrink it.
                extent = TextExtent(buttonFont, text);
                room -= At(dpi, 8);
                break;
            case ControlKind::Hyperlink:
                text = HomePageLinkCaption();
                extent = TextExtent(guiFont, text);
                break;
            case ControlKind::TransparentLabel: {
                const auto& label = static_cast<const TransparentLabel&>(*control);
                text = label.Caption();
                const HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
                extent = TextExtent(font, text);
                if (label.Caption() == kAdvertText && extent.cx > room) {
                    // Wrapped, one character under the other.
                    EXPECT_LE(TextExtent(font, text.substr(0, 1)).cx, room) << name;
                    EXPECT_LE(WrappedInkBottom(font, text), client.bottom) << name;
                    continue;
                }
                break;
            }
            default:
                continue;
            }
            EXPECT_LE(extent.cx, room) << name << L" is " << extent.cx << L" wide in " << room;
            if (control->Kind() != ControlKind::GroupBox) {
                EXPECT_LE(extent.cy, client.bottom) << name << L" is " << extent.cy << L" high in " << client.bottom;
            }
        }
    }
    DeleteObject(guiFont);
    DeleteObject(buttonFont);
}

TEST_F(DpiTest, FrameTextsFitTheirElements) {
    const int dpi = ExpectedDpi();
    const HFONT regular = SongFont(At(dpi, 12), FW_NORMAL);
    const HFONT bold = SongFont(At(dpi, 12), FW_BOLD);
    const SkinnedWindow& record = Record();
    int firstButton = WindowSize().cx;
    for (const FrameElement& element : record.Elements) {
        const std::wstring text = element.Text;
        if (element.nGroup == ELEMENT_CAPTION_BUTTON && element.bVisible && element.nLeft < firstButton) {
            firstButton = element.nLeft;
        }
        if (text.empty()) continue;
        const SIZE extent = TextExtent(regular, text);
        EXPECT_LE(extent.cx, element.nWidth) << Utf8(element.Text);
        EXPECT_LE(extent.cy, element.nHeight) << Utf8(element.Text);
    }
    // The title runs from beside the caption icon to no further than the first caption button.
    const SIZE title = TextExtent(bold, NativeText(main_));
    EXPECT_LE(At(dpi, 28) + title.cx, firstButton);
    DeleteObject(regular);
    DeleteObject(bold);
}

// One monitor only here, so the move to a monitor of another scale is the message the system sends.
TEST_F(DpiTest, WmDpiChangedLaysTheFrameAndThePagesOutAgain) {
    const int target = ExpectedDpi() == 144 ? 192 : 144;
    RECT window;
    GetWindowRect(main_, &window);
    RECT suggested = RectOf(window.left, window.top, At(target, 430), At(target, 305));
    SendMessageW(main_, WM_DPICHANGED, MAKEWPARAM(target, target), reinterpret_cast<LPARAM>(&suggested));
    PumpPending();
    EXPECT_EQ(FrameOf(main_)->dpi, target);
    ExpectFrameAt(target);
    ExpectPageAt(app_->splitPage, target);
    EXPECT_EQ(app_->splitPage.Dpi(), target);

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(app_->splitPage.打开路径编辑框.Handle(), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -At(target, 11));
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(app_->splitPage.透明标签1.Handle(), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(font.lfHeight, -At(target, 37));
}

}  // namespace
