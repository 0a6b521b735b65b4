/*
 * Routes native window messages to MessageTarget objects by two paths. Windows of classes
 * registered here store their object's pointer in their first extra window bytes during
 * WM_NCCREATE. Subclassed standard controls carry the pointer as subclass data instead. Both paths
 * call HandleMessage through Dispatch and fall back to the default procedure when it returns
 * false. WindowTarget checks a window's class procedure before reading those bytes.
 */
#include "toolkit/MessageTarget.h"

#include "runtime/Invariant.h"

#include <commctrl.h>

#include <iterator>
#include <set>
#include <string>

namespace {

MessageTarget* TargetOf(HWND hWnd) { return reinterpret_cast<MessageTarget*>(GetWindowLongPtrW(hWnd, 0)); }

// Asks the target; a handler that throws is treated as not having answered, since an exception must
// not unwind through the system's dispatch code.
bool Dispatch(MessageTarget* target, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    try {
        return target->HandleMessage(hWnd, message, wParam, lParam, result);
    } catch (...) {
        OutputDebugStringW(L"TarnelTXT: an event handler failed\n");
        return false;
    }
}

LRESULT CALLBACK TargetProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // Windows of our classes are created with their object; without one, DefWindowProc answers.
        INVARIANT(create->lpCreateParams != nullptr);
        // Stored before the first dispatch, so WM_NCCREATE itself and every later message reach
        // the object.
        SetWindowLongPtrW(hWnd, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    LRESULT result = 0;
    if (MessageTarget* target = TargetOf(hWnd)) {
        if (message == WM_NCDESTROY) {
            // Cleared before the last dispatch: the object still gets WM_NCDESTROY through the
            // local pointer, but the window no longer refers to it afterwards.
            SetWindowLongPtrW(hWnd, 0, 0);
        }
        if (Dispatch(target, hWnd, message, wParam, lParam, result)) {
            return result;
        }
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK SubclassProcedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    if (message == WM_NCDESTROY) {
        // Unhooked on the window's last message, which is still dispatched below.
        RemoveWindowSubclass(hWnd, SubclassProcedure, id);
    }
    LRESULT result = 0;
    if (Dispatch(reinterpret_cast<MessageTarget*>(data), hWnd, message, wParam, lParam, result)) {
        return result;
    }
    return DefSubclassProc(hWnd, message, wParam, lParam);
}

}  // namespace

const wchar_t* RegisterTargetClass(const wchar_t* className, HCURSOR cursor, HBRUSH background, UINT classStyle) {
    static std::set<std::wstring> registered;
    // insert().second is true only for a name not seen before, so each class is registered at most
    // once.
    if (registered.insert(className).second) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = TargetProcedure;
        // Room for exactly one pointer, read and written at offset 0.
        wc.cbWndExtra = sizeof(MessageTarget*);
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = background;
        wc.lpszClassName = className;
        RegisterClassExW(&wc);
    }
    return className;
}

void SubclassToTarget(HWND hWnd, MessageTarget* target) {
    SetWindowSubclass(hWnd, SubclassProcedure, 1, reinterpret_cast<DWORD_PTR>(target));
}

MessageTarget* WindowTarget(HWND hWnd) {
    wchar_t className[64] = {};
    if (!hWnd || !GetClassNameW(hWnd, className, static_cast<int>(std::size(className)))) return nullptr;
    // Only windows of our classes keep their object in their first window bytes.
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &info) || info.lpfnWndProc != TargetProcedure)
        return nullptr;
    return TargetOf(hWnd);
}
