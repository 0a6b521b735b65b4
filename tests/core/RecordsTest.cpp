/*
 * Checks that assigning one SkinnedWindow to another copies its elements deeply. After the source
 * is changed and destroyed, the copy still holds the old text and hit rectangle.
 */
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

TEST(Records, CopiesAreDeepAndOutliveTheOriginal) {
    SkinnedWindow copy;
    {
        SkinnedWindow temporary = MakeRecord();
        copy = temporary;
        temporary.Element(2).Text = std::wstring(L"changed");
        temporary.Element(2).rcHit->left = 99;
    }
    const FrameElement& kept = copy.Element(2);
    EXPECT_EQ(kept.Text, std::wstring(L"状态"));
    // Left 10 and right 37 (left 10 plus width 27) are what RebuildHitRect gave the original, so
    // the copy does not see the left edge that was set to 99.
    EXPECT_EQ(kept.rcHit->left, 10);
    EXPECT_EQ(kept.rcHit->right, 37);
    EXPECT_TRUE(copy.Element(1).Text.empty());
}

}  // namespace
