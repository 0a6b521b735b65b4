#pragma once
// The skin engine's records: a skinned window with its frame elements. Portable: the handles are opaque here, so the
// records build and are tested natively.
//
// Every record is a value that owns what it holds. Copying a record copies every element together
// with its own Text and hit rectangle; releasing a record releases them all.

#include <string>
#include "runtime/Invariant.h"
#include "skin/PlatformTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

enum : int32_t {
    ELEMENT_STATUS = 0,
    ELEMENT_CAPTION_BUTTON = 1,
    ELEMENT_PAGE_TAB = 2,
};

enum : int32_t {
    BUTTON_CLOSE = 1,
    BUTTON_RESTORE = 2,
    BUTTON_MAXIMIZE = 3,
    BUTTON_MINIMIZE = 4,
    BUTTON_MAIN_MENU = 5,
    BUTTON_HELP = 7,
};

// A rectangle block owned by one element; copying the element copies the block.
class OwnedRect {
public:
    OwnedRect() : rect_(std::make_unique<RECT>()) {}
    OwnedRect(const OwnedRect& other) : rect_(std::make_unique<RECT>(*other.rect_)) {}
    OwnedRect& operator=(const OwnedRect& other) {
        *rect_ = *other.rect_;
        return *this;
    }
    RECT* operator->() { return rect_.get(); }
    const RECT* operator->() const { return rect_.get(); }
    RECT& operator*() { return *rect_; }
    const RECT& operator*() const { return *rect_; }
    RECT* get() { return rect_.get(); }
    const RECT* get() const { return rect_.get(); }

private:
    std::unique_ptr<RECT> rect_;
};

struct FrameElement {
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nGroup = 0;
    int32_t nKind = 0;
    int32_t nIndex = 0;
    std::wstring Text;
    HICON hIcon = nullptr;
    OwnedRect rcHit;
    int32_t bHover = 0;
    int32_t bPressed = 0;
    int32_t bSelected = 0;
    int32_t bVisible = 0;
    HWND hWndPage = nullptr;

    // rcHit := {nLeft, nTop, nLeft + nWidth, nTop + nHeight}; whoever moves or sizes an element calls it.
    void RebuildHitRect();
};

struct SkinnedWindow {
    HWND hWnd = nullptr;
    int32_t nElementCount = 0;
    int32_t nHotElement = 0;
    int32_t nPressedElement = 0;
    int32_t nNextTabLeft = 0;
    int32_t nPageCount = 0;
    int32_t nStatusElement = 0;
    std::vector<FrameElement> Elements;  // Elements[0] is element 1

    // Element by its 1-based index; the caller has checked 1 <= index <= nElementCount.
    FrameElement& Element(int32_t index) {
        INVARIANT(index >= 1 && static_cast<size_t>(index) <= Elements.size());
        return Elements[static_cast<size_t>(index - 1)];
    }
    const FrameElement& Element(int32_t index) const {
        INVARIANT(index >= 1 && static_cast<size_t>(index) <= Elements.size());
        return Elements[static_cast<size_t>(index - 1)];
    }
    bool HasElement(int32_t index) const { return index >= 1 && index <= nElementCount; }
};
