#include "skin/Records.h"

#include <gtest/gtest.h>

namespace {

FrameElement MakeElement(int32_t left, const wchar_t* text) {
    FrameElement e;
    e.nLeft = left;
    e.nTop = 1;
    e.nWidth = 27;
    e.nHeight = 19;
    e.Text = std::wstring(text);
    e.RebuildHitRect();
    return e;
}

SkinnedWindow MakeRecord() {
    SkinnedWindow w;
    w.Elements = {MakeElement(0, L""), MakeElement(10, L"状态"), MakeElement(20, L"")};
    w.nElementCount = 3;
    return w;
}

TEST(Records, TableHoldsDeepCopiesThatOutliveTheOriginal) {
    CreateWindowTable();
    {
        SkinnedWindow temporary = MakeRecord();
        WindowTable->Append(temporary);
        temporary.Element(2).Text = std::wstring(L"changed");
        temporary.Element(2).rcHit->left = 99;
    }
    RecountWindows();
    ASSERT_EQ(windowCount, 1);
    const FrameElement& kept = RecordAt(1)->Element(2);
    EXPECT_EQ(kept.Text, std::wstring(L"状态"));
    EXPECT_EQ(kept.rcHit->left, 10);
    EXPECT_EQ(kept.rcHit->right, 37);
    EXPECT_TRUE(RecordAt(1)->Element(1).Text.empty());
    ReleaseWindowTable();
    EXPECT_EQ(windowCount, 0);
}

TEST(Records, RemovingARecordClosesTheGap) {
    CreateWindowTable();
    for (int i = 1; i <= 3; ++i) {
        SkinnedWindow w = MakeRecord();
        w.nPageCount = i;
        WindowTable->Append(w);
    }
    WindowTable->Remove(1);
    RecountWindows();
    ASSERT_EQ(windowCount, 2);
    EXPECT_EQ(RecordAt(1)->nPageCount, 2);
    EXPECT_EQ(RecordAt(2)->nPageCount, 3);
    EXPECT_EQ(RecordAt(0), nullptr);
    EXPECT_EQ(RecordAt(3), nullptr);
    ReleaseWindowTable();
}

}  // namespace
