// The tooltip of a skinned window's caption buttons. The buttons are drawn, not windows, so each is a
// tool given by its rectangle, kept in step with the frame's layout, and the window hands the tooltip
// its mouse messages itself (subclassing the window for the tooltip would stack a procedure over ours
// that the frame's removal at WM_DESTROY could not take out cleanly).
#include "skin/ToolTips.h"

#include "skin/ElementNames.h"
#include "skin/SkinnedFrame.h"

#include <commctrl.h>

#include <map>

namespace {

HWND ToolTipOf(HWND hWnd) {
    const SkinnedFrame* frame = FrameOf(hWnd);
    return frame ? frame->toolTip : nullptr;
}

// Owned by the window, so it goes when the window does.
HWND MakeToolTip(SkinnedFrame& frame) {
    const HWND hWnd = frame.hWnd;
    const HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    frame.toolTip = tip;
    return tip;
}

TTTOOLINFOW ToolOf(HWND hWnd, int32_t index) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hWnd;
    tool.uId = static_cast<UINT_PTR>(index);
    return tool;
}

}  // namespace

void SyncToolTips(HWND hWnd) {
    SkinnedFrame* frame = FrameOf(hWnd);
    if (!frame) return;
    const SkinnedWindow* record = &frame->record;
    HWND tip = frame->toolTip;
    if (!IsWindow(tip)) {
        if (!(tip = MakeToolTip(*frame))) return;
        frame->toolRects.clear();
    }
    // Only what changed goes to the tooltip: while an edge is dragged the buttons move at every step.
    // A button keeps its kind, and so its name, for as long as it has a tool.
    std::map<int32_t, RECT>& tools = frame->toolRects;
    for (int32_t i = 1; i <= record->nElementCount; ++i) {
        const FrameElement& element = record->Element(i);
        if (element.nGroup != ELEMENT_CAPTION_BUTTON) continue;
        TTTOOLINFOW tool = ToolOf(hWnd, i);
        tool.rect = *element.rcHit;
        const auto held = tools.find(i);
        if (element.bVisible != 1) {
            if (held == tools.end()) continue;
            SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            tools.erase(held);
        } else if (held == tools.end()) {
            std::wstring name = ElementName(element);
            tool.uFlags = 0;
            tool.lpszText = name.data();
            SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            tools.emplace(i, tool.rect);
        } else if (!EqualRect(&held->second, &tool.rect)) {
            SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
            held->second = tool.rect;
        }
    }
}

void RelayToToolTip(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const HWND tip = ToolTipOf(hWnd);
    if (!IsWindow(tip)) return;
    // The whole window is client area, so the message's window coordinates are what the tooltip expects.
    MSG message{};
    message.hwnd = hWnd;
    message.message = uMsg;
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = static_cast<DWORD>(GetMessageTime());
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&message));
}

void SuspendToolTip(HWND hWnd, bool suspended) {
    const HWND tip = ToolTipOf(hWnd);
    if (!IsWindow(tip)) return;
    // Wine's tooltip still shows a tool whose show was timed before it was deactivated; a move away
    // from every tool cancels that.
    if (suspended) RelayToToolTip(hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
    SendMessageW(tip, TTM_ACTIVATE, suspended ? FALSE : TRUE, 0);
}
