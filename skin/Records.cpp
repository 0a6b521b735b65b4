#include "skin/Records.h"

SkinnedWindowTable* WindowTable = nullptr;
int32_t windowCount = 0;

void FrameElement::RebuildHitRect() { *rcHit = RECT{nLeft, nTop, nLeft + nWidth, nTop + nHeight}; }

int32_t SkinnedWindowTable::Append(const SkinnedWindow& record) {
    records_.push_back(record);
    return Size();
}

void SkinnedWindowTable::Remove(int32_t index) { records_.erase(records_.begin() + (index - 1)); }

void CreateWindowTable() {
    delete WindowTable;
    WindowTable = new SkinnedWindowTable;
    windowCount = 0;
}

void ReleaseWindowTable() {
    delete WindowTable;
    WindowTable = nullptr;
    windowCount = 0;
}

void RecountWindows() { windowCount = WindowTable ? WindowTable->Size() : 0; }

SkinnedWindow* RecordAt(int32_t index) {
    if (!WindowTable || index < 1 || index > windowCount || index > WindowTable->Size()) return nullptr;
    return &WindowTable->Record(index);
}
