// What screen readers and tooltips learn of the drawn caption buttons and page tabs, read back through
// the accessibility interfaces and the tooltip control, and the page keys of a skinned window.
#include "AttachTestWindows.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

namespace {

using namespace skintest;

const wchar_t* const kPageNames[] = {L"文本切割", L"文本替换", L"皮肤设置"};

// The elements a screen reader is offered on a window attached with every button, as the program's
// main window is, in element order: the restore button is hidden while the window is not maximised.
struct Offered {
    const wchar_t* name;
    long role;
};
const Offered kOffered[] = {
    {L"关闭", ROLE_SYSTEM_PUSHBUTTON},   {L"最大化", ROLE_SYSTEM_PUSHBUTTON}, {L"最小化", ROLE_SYSTEM_PUSHBUTTON},
    {L"主菜单", ROLE_SYSTEM_PUSHBUTTON}, {L"帮助", ROLE_SYSTEM_PUSHBUTTON},   {L"文本切割", ROLE_SYSTEM_PAGETAB},
    {L"文本替换", ROLE_SYSTEM_PAGETAB},  {L"皮肤设置", ROLE_SYSTEM_PAGETAB},
};
constexpr long kOfferedCount = static_cast<long>(std::size(kOffered));

VARIANT Child(long id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::wstring NameOf(IAccessible* object, long id) {
    BSTR name = nullptr;
    if (object->get_accName(Child(id), &name) != S_OK || !name) return L"(none)";
    std::wstring text(name);
    SysFreeString(name);
    return text;
}

long VariantNumber(IAccessible* object, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long id) {
    VARIANT value;
    VariantInit(&value);
    if ((object->*get)(Child(id), &value) != S_OK || value.vt != VT_I4) return -1;
    return value.lVal;
}

class AccessibleTest : public SkinWindowTest {
protected:
    void SetUp() override {
        SkinWindowTest::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override {
        if (object_) object_->Release();
        SkinWindowTest::TearDown();
        CoUninitialize();
    }

    HWND NewWindowWithPages(HWND pages[3], bool shown = false) {
        const HWND hWnd = NewSkinnedWindow();
        for (int i = 0; i < 3; ++i) {
            pages[i] = NewWindow(20, 20, 200, 100, WS_POPUP | WS_CAPTION);
            engine_->AddPage(hWnd, std::wstring(kPageNames[i]), ByteBuffer(), Given(pages[i]));
        }
        if (shown) ShowWindow(hWnd, SW_SHOWNORMAL);
        engine_->SelectPage(hWnd, kPageNames[0]);
        return hWnd;
    }

    IAccessible* ClientObject(HWND hWnd) {
        if (object_) object_->Release();
        object_ = nullptr;
        EXPECT_EQ(
            AccessibleObjectFromWindow(hWnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&object_)),
            S_OK);
        return object_;
    }

    static int32_t SelectedTab(HWND hWnd) {
        const SkinnedWindow* record = SkinnedRecord(hWnd);
        for (int32_t i = 1; i <= record->nElementCount; ++i) {
            if (record->Element(i).nGroup == ELEMENT_PAGE_TAB && record->Element(i).bSelected) {
                return i;
            }
        }
        return 0;
    }

    IAccessible* object_ = nullptr;
};

TEST_F(AccessibleTest, CaptionButtonsAndTabsAreOfferedWithTheirNamesAndRoles) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    IAccessible* object = ClientObject(hWnd);
    ASSERT_NE(object, nullptr);

    // The standard object's own children (the page windows) follow the drawn elements.
    IAccessible* standard = nullptr;
    ASSERT_EQ(CreateStdAccessibleObject(hWnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard)),
              S_OK);
    long standardCount = 0;
    standard->get_accChildCount(&standardCount);
    standard->Release();
    long count = 0;
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, kOfferedCount + standardCount);
    for (long id = 1; id <= kOfferedCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(NameOf(object, id), kOffered[id - 1].name);
        EXPECT_EQ(VariantNumber(object, &IAccessible::get_accRole, id), kOffered[id - 1].role);
        IDispatch* dispatch = reinterpret_cast<IDispatch*>(1);
        EXPECT_EQ(object->get_accChild(Child(id), &dispatch), S_FALSE);
        EXPECT_EQ(dispatch, nullptr);
    }
    // The window itself keeps what the standard object says of it.
    EXPECT_EQ(NameOf(object, CHILDID_SELF), L"皮肤测试");
    EXPECT_EQ(VariantNumber(object, &IAccessible::get_accRole, CHILDID_SELF), ROLE_SYSTEM_CLIENT);

    // The selected tab says so; the others can be selected.
    EXPECT_EQ(VariantNumber(object, &IAccessible::get_accState, 6), STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_SELECTED);
    EXPECT_EQ(VariantNumber(object, &IAccessible::get_accState, 7), STATE_SYSTEM_SELECTABLE);

    // Maximised, the restore button takes the maximise button's place, name and all.
    UpdateMaximizeButtons(hWnd, Given(true));
    EXPECT_EQ(NameOf(object, 2), L"还原");
    EXPECT_EQ(NameOf(object, 3), L"最小化");
}

TEST_F(AccessibleTest, LocationsAndHitTestsUseTheDrawnRectangles) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    IAccessible* object = ClientObject(hWnd);
    ASSERT_NE(object, nullptr);
    RECT window{};
    GetWindowRect(hWnd, &window);
    const SkinnedWindow* record = SkinnedRecord(hWnd);

    // Child 1 is the close button (element 1); child 7 the second tab (element 9).
    const std::pair<long, int32_t> cases[] = {{1, 1}, {5, 6}, {7, 9}};
    for (const auto& [id, index] : cases) {
        SCOPED_TRACE(id);
        const RECT hit = *record->Element(index).rcHit;
        long left = 0, top = 0, width = 0, height = 0;
        ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Child(id)), S_OK);
        EXPECT_EQ(left, window.left + hit.left);
        EXPECT_EQ(top, window.top + hit.top);
        EXPECT_EQ(width, hit.right - hit.left);
        EXPECT_EQ(height, hit.bottom - hit.top);

        VARIANT found;
        VariantInit(&found);
        ASSERT_EQ(object->accHitTest(window.left + (hit.left + hit.right) / 2, window.top + (hit.top + hit.bottom) / 2,
                                     &found),
                  S_OK);
        EXPECT_EQ(found.vt, VT_I4);
        EXPECT_EQ(found.lVal, id);
    }
}

TEST_F(AccessibleTest, DefaultActionOfATabSelectsItsPage) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    IAccessible* object = ClientObject(hWnd);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->accDoDefaultAction(Child(8)), S_OK);
    // Posted, so that a client never waits on what the action shows.
    EXPECT_EQ(SelectedTab(hWnd), 8);
    Pump();
    EXPECT_EQ(SelectedTab(hWnd), 10);
    EXPECT_TRUE(HasVisibleStyle(pages[2]));
    EXPECT_FALSE(HasVisibleStyle(pages[0]));
}

TEST_F(AccessibleTest, ToolTipsNameTheCaptionButtonUnderThePoint) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    const auto tip = Frame(hWnd).toolTip;
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), hWnd);

    auto tipAt = [&](int32_t index) {
        const RECT hit = *SkinnedRecord(hWnd)->Element(index).rcHit;
        wchar_t text[80] = {};
        TTHITTESTINFOW test{};
        test.hwnd = hWnd;
        test.pt = {(hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2};
        test.ti.cbSize = sizeof(test.ti);
        test.ti.lpszText = text;
        if (!SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&test))) return std::wstring(L"(none)");
        return std::wstring(text);
    };
    // Elements 1 to 6: close, maximise, restore (hidden), minimise, main menu, help.
    const std::pair<int32_t, const wchar_t*> buttons[] = {
        {1, L"关闭"}, {2, L"最大化"}, {4, L"最小化"}, {5, L"主菜单"}, {6, L"帮助"}};
    for (const auto& [index, name] : buttons) EXPECT_EQ(tipAt(index), name) << index;
    // A tab has no tooltip: its name is written on it.
    EXPECT_EQ(tipAt(8), L"(none)");

    // A resize lays the buttons out anew; the tools follow, and maximised the restore button is named.
    SetWindowPos(hWnd, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(tipAt(1), L"关闭");
    UpdateMaximizeButtons(hWnd, Given(true));
    SetWindowPos(hWnd, nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(tipAt(3), L"还原");
}

// What a caption button opens (the main menu, a message) is not covered by the button's name: neither
// by a tooltip already shown nor by one whose show was timed before the press.
TEST_F(AccessibleTest, ToolTipStaysAwayWhileAButtonDoesItsWork) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    const auto tip = Frame(hWnd).toolTip;
    ASSERT_TRUE(IsWindow(tip));
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(1, 0));
    const RECT hit = *SkinnedRecord(hWnd)->Element(5).rcHit;
    const POINT middle{(hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2};
    // The tooltip shows only while the cursor really is over its tool.
    RECT window;
    GetWindowRect(hWnd, &window);
    SetCursorPos(window.left + middle.x, window.top + middle.y);
    const auto pumpFor = [](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            Sleep(10);
            Pump();
        }
    };
    static HWND shownTip;
    static bool tipSeen;
    shownTip = tip;
    // The button's work runs its own message loop, as a menu or a message box does.
    SetMainMenuClickHandler(hWnd, [](HWND) {
        for (int i = 0; i < 20; ++i) {
            Sleep(10);
            Pump();
            tipSeen = tipSeen || IsWindowVisible(shownTip);
        }
    });

    for (const bool shownBefore : {true, false}) {
        SCOPED_TRACE(shownBefore ? L"shown before the press" : L"timed before the press");
        RelayToToolTip(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x - 1, middle.y));
        RelayToToolTip(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x, middle.y));
        if (shownBefore) {
            pumpFor(300);
            ASSERT_TRUE(IsWindowVisible(tip));
        }
        tipSeen = false;
        FireEventHandler(hWnd, Frame(hWnd).mainMenuClick);
        EXPECT_FALSE(tipSeen);
        // Afterwards the buttons are named again.
        RelayToToolTip(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(middle.x + 1, middle.y));
        pumpFor(300);
        EXPECT_TRUE(IsWindowVisible(tip));
        SendMessageW(tip, TTM_POP, 0, 0);
        RelayToToolTip(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
        pumpFor(100);
    }
}

void SetKeys(bool control, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = control ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(AccessibleTest, PageKeysStepThroughTheTabsBothWaysAndWrapAround) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages);
    struct Key {
        WPARAM key;
        bool shift;
        int32_t selected;  // the tab selected afterwards
    };
    // Tabs are elements 8, 9 and 10.
    const Key keys[] = {{VK_TAB, false, 9},   {VK_TAB, false, 10},  {VK_TAB, false, 8},    {VK_TAB, true, 10},
                        {VK_PRIOR, false, 9}, {VK_PRIOR, false, 8}, {VK_PRIOR, false, 10}, {VK_NEXT, false, 8}};
    for (const Key& key : keys) {
        SCOPED_TRACE(testing::Message() << L"key " << key.key << L" shift " << key.shift);
        SetKeys(true, key.shift);
        EXPECT_EQ(SendMessageW(hWnd, WM_KEYDOWN, key.key, 1), 0);
        EXPECT_EQ(SelectedTab(hWnd), key.selected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(HasVisibleStyle(pages[i]), 8 + i == key.selected) << i;
        EXPECT_EQ(Frame(hWnd).shownPage, pages[key.selected - 8]);
    }
    // Without Ctrl the keys are the window's previous procedure's.
    SetKeys(false, false);
    Calls().clear();
    SendMessageW(hWnd, WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(SelectedTab(hWnd), 8);
    EXPECT_EQ(CallsTo(hWnd, WM_KEYDOWN), 1);
}

TEST_F(AccessibleTest, TheFirstControlOfTheNewPageGetsTheFocus) {
    HWND pages[3];
    const HWND hWnd = NewWindowWithPages(pages, true);
    HWND firsts[3];
    for (int i = 0; i < 3; ++i) {
        // A label that takes no focus, then two boxes.
        CreateWindowExW(0, L"STATIC", L"标签", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, pages[i], nullptr, nullptr,
                        nullptr);
        firsts[i] = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 50, 0, 40, 20, pages[i],
                                    nullptr, nullptr, nullptr);
        CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 100, 0, 40, 20, pages[i], nullptr, nullptr,
                        nullptr);
    }
    SetForegroundWindow(hWnd);
    SetFocus(firsts[0]);
    ASSERT_EQ(GetFocus(), firsts[0]);
    SetKeys(true, false);
    SendMessageW(hWnd, WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(GetFocus(), firsts[1]);
    // A click on a tab does the same.
    ClickElement(hWnd, 10);
    EXPECT_EQ(GetFocus(), firsts[2]);
    SetKeys(false, false);
}

}  // namespace
