// A skinned window that is resized, maximised and restored over and over, or attached and destroyed
// over and over, must not hold on to more GDI or USER objects than it started with.
#include "tests/win/skin/AttachTestWindows.h"

namespace {

using namespace skintest;

struct GuiObjects {
    long gdi;
    long user;
};

// One entry of the process's GDI handle table; a live object has a non-zero type.
struct GdiHandleEntry {
    UINT64 object;
    USHORT processId;
    USHORT count;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 userPointer;
};

constexpr size_t kGdiHandleSlots = 0x10000;
constexpr size_t kPebGdiSharedHandleTable = 0xF8;

// The PEB's address, from the thread block that gs points to on x64 (read directly: GCC's own
// __readgsqword trips its array-bounds warning).
const unsigned char* ProcessEnvironmentBlock() {
    const unsigned char* peb = nullptr;
    asm("movq %%gs:0x60, %0" : "=r"(peb));
    return peb;
}

long CountGdiTable() {
    const unsigned char* peb = ProcessEnvironmentBlock();
    const auto* table = *reinterpret_cast<GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
    long live = 0;
    for (size_t i = 0; table && i < kGdiHandleSlots; ++i) live += table[i].type != 0;
    return live;
}

long CountUserSlots() {
    long live = 0;
    for (UINT_PTR slot = 0x20; slot < 0xFFEC; slot += 2) {
        const auto handle = reinterpret_cast<HANDLE>(slot);
        if (IsWindow(static_cast<HWND>(handle)) || IsMenu(static_cast<HMENU>(handle)) ||
            IconInfo(static_cast<HICON>(handle)).Found()) {
            ++live;
        }
    }
    return live;
}

// GetGuiResources where the platform counts. Wine answers it with 0 and ERROR_CALL_NOT_IMPLEMENTED;
// there the GDI objects are counted in the process's GDI handle table, which the PEB points to, and
// the USER objects by probing every USER handle slot (Wine takes a handle without its generation bits
// as naming whatever lives in the slot).
GuiObjects CountGuiObjects() {
    const HANDLE process = GetCurrentProcess();
    const long gdi = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    const long user = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
    if (gdi > 0 && user > 0) return {gdi, user};
    const long users = CountUserSlots();
    return {CountGdiTable(), users};
}

class WndProcResourceTest : public SkinWindowTest {};

TEST_F(WndProcResourceTest, ResizingMaximisingAndHoveringKeepTheObjectCount) {
    const HWND hWnd = NewSkinnedWindow();
    for (const wchar_t* name : {L"文本切割", L"文本替换", L"皮肤设置"}) {
        engine_->AddPage(hWnd, std::wstring(name), ByteBuffer(), Given(NewWindow(0, 0, 100, 100, WS_POPUP)));
    }
    engine_->SelectPage(hWnd, std::wstring(L"文本切割"));
    engine_->SetStatusText(hWnd, std::wstring(L"就绪"));
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    const SkinnedWindow* record = SkinnedRecord(hWnd);
    const RECT close = *record->Element(1).rcHit;

    auto exercise = [&](int resizes, int toggles) {
        for (int i = 0; i < resizes; ++i) {
            SetWindowPos(hWnd, nullptr, 0, 0, 430 + i % 60, 305 + i % 45, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(hWnd, WM_MOUSEMOVE, 0, Point(close.left + 2, close.top + 2));
            SendMessageW(hWnd, WM_MOUSEMOVE, 0, Point(200, 150));
            Pump();
        }
        for (int i = 0; i < toggles; ++i) {
            SendMessageW(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            Pump();
            SendMessageW(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            Pump();
        }
    };
    // Whatever the platform creates lazily on first use is made here, before counting.
    exercise(10, 3);
    const GuiObjects before = CountGuiObjects();
    ASSERT_GT(before.gdi, 0);
    ASSERT_GT(before.user, 0);

    exercise(500, 100);

    const GuiObjects after = CountGuiObjects();
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LE(after.user, before.user);
}

TEST_F(WndProcResourceTest, DestroyedSkinnedWindowsLeaveNothingBehind) {
    auto attachAndDestroy = [&](int times) {
        for (int i = 0; i < times; ++i) {
            const HWND hWnd = NewWindow();
            engine_->Attach(hWnd, {.minimizeBox = true,
                                   .maximizeBox = true,
                                   .helpButton = true,
                                   .mainMenuButton = true,
                                   .sizeBox = true});
            engine_->SetStatusText(hWnd, std::wstring(L"就绪"));
            DestroyWindow(hWnd);
            Pump();
        }
    };
    attachAndDestroy(3);
    const GuiObjects before = CountGuiObjects();

    attachAndDestroy(50);

    const GuiObjects after = CountGuiObjects();
    EXPECT_LE(after.gdi, before.gdi);
    EXPECT_LE(after.user, before.user);
    EXPECT_TRUE(SkinnedFrames().empty());
}

}  // namespace
