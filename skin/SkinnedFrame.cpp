// A skinned window's frame as the window owns it: made by subclassing the window with the frame as the
// subclass's reference data, found again through the subclass, and deleted with the window.
#include "skin/SkinnedFrame.h"

#include "runtime/Invariant.h"
#include "skin/SkinResources.h"

#include <algorithm>
#include <memory>

namespace {

constexpr UINT_PTR kSubclassId = 1;

std::vector<SkinnedFrame*>& LiveFrames() { return Resources().frames; }

void DeleteFrame(SkinnedFrame* frame) {
    const std::unique_ptr<SkinnedFrame> owned(frame);
    std::vector<SkinnedFrame*>& frames = LiveFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), frame), frames.end());
}

// GetWindowSubclass is exported by ordinal only (and the import library leaves it out). The name
// resolves through the process's activation context, as the imports of SetWindowSubclass did, so it
// finds the same comctl32.
using GetWindowSubclassProc = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);

GetWindowSubclassProc WindowSubclassLookup() {
    static const auto lookup = [] {
        const HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
        return comctl ? reinterpret_cast<GetWindowSubclassProc>(
                            reinterpret_cast<void*>(GetProcAddress(comctl, MAKEINTRESOURCEA(411))))
                      : nullptr;
    }();
    return lookup;
}

// Takes the engine out of the window: the frame is deleted with its surfaces and the subclass keeps no
// reference to it. The subclass itself stays until WM_NCDESTROY: when the last subclass of a window
// goes, Wine's comctl32 puts the window's first procedure back, unhooking any procedure set over the
// subclass since.
LRESULT OnDestroy(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id);

// A routine that throws is treated as not having answered: an exception must not unwind through the
// system's dispatch code.
LRESULT CALLBACK SkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
    if (uMsg == WM_NCDESTROY) {
        RemoveWindowSubclass(hWnd, SkinWndProc, id);
        // Attached again while it was being destroyed: the frame goes with the window all the same.
        DeleteFrame(reinterpret_cast<SkinnedFrame*>(data));
        return DefSubclassProc(hWnd, uMsg, wParam, lParam);
    }
    if (!data) return DefSubclassProc(hWnd, uMsg, wParam, lParam);
    SkinnedFrame& frame = *reinterpret_cast<SkinnedFrame*>(data);
    try {
        if (uMsg == WM_DESTROY) return OnDestroy(frame, hWnd, uMsg, wParam, lParam, id);
        if (!frame.dispatch) return DefSubclassProc(hWnd, uMsg, wParam, lParam);
        return frame.dispatch(frame, hWnd, uMsg, wParam, lParam);
    } catch (...) {
        OutputDebugStringW(L"TarnelTXT: the skin failed on a message\n");
        return DefSubclassProc(hWnd, uMsg, wParam, lParam);
    }
}

LRESULT OnDestroy(SkinnedFrame& frame, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR id) {
    SetWindowSubclass(hWnd, SkinWndProc, id, 0);
    DeleteFrame(&frame);
    return DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

}  // namespace

SkinnedFrame* FrameOf(HWND hWnd) {
    const GetWindowSubclassProc lookup = WindowSubclassLookup();
    DWORD_PTR data = 0;
    // A window being destroyed keeps the subclass, without a frame, until WM_NCDESTROY.
    if (!hWnd || !lookup || !lookup(hWnd, SkinWndProc, kSubclassId, &data)) return nullptr;
    return reinterpret_cast<SkinnedFrame*>(data);
}

const std::vector<SkinnedFrame*>& SkinnedFrames() { return LiveFrames(); }

SkinnedFrame* SubclassWithFrame(HWND hWnd, FrameDispatch dispatch) {
    auto frame = std::make_unique<SkinnedFrame>(hWnd);
    frame->dispatch = dispatch;
    if (!SetWindowSubclass(hWnd, SkinWndProc, kSubclassId, reinterpret_cast<DWORD_PTR>(frame.get()))) return nullptr;
    // Every later lookup of the frame goes through the subclass.
    INVARIANT(FrameOf(hWnd) == frame.get());
    LiveFrames().push_back(frame.get());
    return frame.release();
}
