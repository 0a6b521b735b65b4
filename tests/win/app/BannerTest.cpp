// The advert labels' colour cycle and presses, and the skin page's handlers.
#include "app/App.h"
#include "app/Banner.h"
#include "tests/win/app/RecordingEngine.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/DialogSeam.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <vector>

namespace {

// NextAdvertColor maps each colour of the cycle to the one after it, and the last back to black;
// any colour outside the cycle gives nullopt, as the two checks after the loop show.
TEST(AdvertColorTest, StepsThroughTheSixColoursAndBackToBlack) {
    struct Step {
        COLORREF from;
        COLORREF to;
    };
    // COLORREF values are 0x00BBGGRR, so the first step, black to 0x0000FF, is black to red. Each
    // entry's to is the next entry's from, so the six entries close the loop.
    const Step steps[] = {{0x000000, 0x0000FF}, {0x0000FF, 0x00FF00}, {0x00FF00, 0xFF0000},
                          {0xFF0000, 0xFF0090}, {0xFF0090, 0xFFA8FF}, {0xFFA8FF, 0x000000}};
    for (const Step& step : steps) {
        EXPECT_EQ(NextAdvertColor(step.from), step.to) << std::hex << step.from;
    }
    EXPECT_EQ(NextAdvertColor(0x123456), std::nullopt);
    EXPECT_EQ(NextAdvertColor(0xFFFFFF), std::nullopt);
}

// Each test gets three pages of one App. Its SetUp fails the test if any page's window does not
// load. TearDown destroys them in the reverse order and then pumps the messages still queued.
class PagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadWindow(skinPage));
        ASSERT_TRUE(LoadWindow(replacePage));
        ASSERT_TRUE(LoadWindow(splitPage));
    }
    void TearDown() override {
        splitPage.Destroy();
        replacePage.Destroy();
        skinPage.Destroy();
        PumpPending();
    }

    RecordingEngine recording;
    // Members are built in declaration order, so recording must stay above app, which takes
    // recording.Engine(). The references below stay valid while app lives.
    App app{recording.Engine(), nullptr};
    SplitPage& splitPage = app.splitPage;
    ReplacePage& replacePage = app.replacePage;
    SkinPage& skinPage = app.skinPage;
};

TEST_F(PagesTest, TicksColourBothSideLabelsOfAPageAlike) {
    EXPECT_EQ(splitPage.透明标签1.TextColor(), 0x000000u);
    EXPECT_EQ(splitPage.透明标签2.TextColor(), 0x000000u);
    // onTick is called directly instead of waiting for the timer. One tick moves both labels from
    // black to red. Five more make six steps in all, back to black.
    splitPage.时钟1.onTick();
    EXPECT_EQ(splitPage.透明标签1.TextColor(), 0x0000FFu);
    EXPECT_EQ(splitPage.透明标签2.TextColor(), 0x0000FFu);
    for (int i = 0; i < 5; ++i) {
        splitPage.时钟1.onTick();
    }
    EXPECT_EQ(splitPage.透明标签1.TextColor(), 0x000000u);
    EXPECT_EQ(splitPage.透明标签2.TextColor(), 0x000000u);

    // Two ticks on replacePage go black, red, green. The split page's labels are still black,
    // which shows that each page has its own 时钟1.
    replacePage.时钟1.onTick();
    replacePage.时钟1.onTick();
    EXPECT_EQ(replacePage.透明标签1.TextColor(), 0x00FF00u);
    EXPECT_EQ(replacePage.透明标签2.TextColor(), 0x00FF00u);
    skinPage.时钟1.onTick();
    EXPECT_EQ(skinPage.透明标签1.TextColor(), 0x0000FFu);
    // The pages cycle on their own.
    EXPECT_EQ(splitPage.透明标签1.TextColor(), 0x000000u);
}

// The second label is still red after the tick and has not moved to green. So one label outside
// the cycle stops both labels of the page.
TEST_F(PagesTest, AColourOutsideTheCycleStopsIt) {
    splitPage.透明标签1.SetTextColor(0x123456);
    splitPage.透明标签2.SetTextColor(0x0000FF);
    splitPage.时钟1.onTick();
    EXPECT_EQ(splitPage.透明标签1.TextColor(), 0x123456u);
    EXPECT_EQ(splitPage.透明标签2.TextColor(), 0x0000FFu);
}

// No onTick here: PumpUntil pumps messages until the real timer has passed red. The page stays
// hidden throughout.
TEST_F(PagesTest, TheTimersRunFromLoadWhileThePagesAreHidden) {
    ASSERT_FALSE(IsWindowVisible(replacePage.Handle()));
    // Two ticks at least: past black and past red.
    EXPECT_TRUE(PumpUntil([this] {
        const COLORREF colour = replacePage.透明标签1.TextColor();
        return colour != 0x000000 && colour != 0x0000FF;
    }));
    EXPECT_EQ(replacePage.透明标签2.TextColor(), replacePage.透明标签1.TextColor());
}

// The seam routes shell opens into opened, so nothing is launched while ScopedDialogSeam is in
// scope. Each of the five labels gets a down and up pair at (10,10), so five opens are expected.
TEST_F(PagesTest, PressingAnyAdvertLabelLoadsTheChatInvitationWithoutSwitchingPage) {
    std::vector<std::wstring> opened;
    DialogSeam script;
    script.shellOpen = [&](const std::wstring& target) { opened.push_back(target); };
    ScopedDialogSeam seam(script);
    // SW_SHOWNA shows the split page without activating it. The test can then check that no press
    // switched the visible page.
    ShowWindow(splitPage.Handle(), SW_SHOWNA);
    TransparentLabel* labels[] = {&splitPage.透明标签1, &splitPage.透明标签2, &replacePage.透明标签1,
                                  &replacePage.透明标签2, &skinPage.透明标签1};
    for (TransparentLabel* label : labels) {
        SendMessageW(label->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        SendMessageW(label->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    }
    ASSERT_EQ(opened.size(), 5u);
    for (const std::wstring& address : opened) {
        EXPECT_EQ(address, kChatInvitationAddress);
    }
    EXPECT_EQ(skinPage.超文本浏览框1.Address(), std::wstring(kChatInvitationAddress));
    EXPECT_TRUE(IsWindowVisible(splitPage.Handle()));
    EXPECT_FALSE(IsWindowVisible(skinPage.Handle()));
    EXPECT_FALSE(IsWindowVisible(replacePage.Handle()));
}

// The Return key on each hyperlink opens its address, one call per link and in link order.
TEST_F(PagesTest, HyperlinksOpenTheHomePage) {
    std::vector<std::wstring> opened;
    DialogSeam script;
    script.shellOpen = [&](const std::wstring& target) { opened.push_back(target); };
    ScopedDialogSeam seam(script);
    for (Hyperlink* link : {&splitPage.超级链接框1, &replacePage.超级链接框1}) {
        EXPECT_EQ(link->Caption(), std::wstring(L"作者QQ空间：") + kHomePageAddress);
        SendMessageW(link->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], kHomePageAddress);
    EXPECT_EQ(opened[1], kHomePageAddress);
}

// RecordingEngine::calls is static and shared across tests, so it is cleared before counting.
TEST_F(PagesTest, PickingAColourReachesSetSkinColor) {
    RecordingEngine::calls.clear();
    DialogSeam script;
    script.chooseColor = [](HWND, COLORREF) -> std::optional<COLORREF> { return 0x2468AC; };
    ScopedDialogSeam seam(script);
    HWND picker = skinPage.颜色选择器1.Handle();
    // The picker's last entry is the custom one. Selecting it and sending the parent a
    // CBN_SELCHANGE makes the handler ask chooseColor, which the seam answers with 0x2468AC.
    const int custom = static_cast<int>(SendMessageW(picker, CB_GETCOUNT, 0, 0)) - 1;
    SendMessageW(picker, CB_SETCURSEL, static_cast<WPARAM>(custom), 0);
    SendMessageW(skinPage.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(picker), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(picker));
    ASSERT_EQ(RecordingEngine::calls.size(), 1u);
    EXPECT_EQ(RecordingEngine::calls[0].operation, "SetSkinColor");
    EXPECT_EQ(RecordingEngine::calls[0].colour, 0x2468ACu);
}

TEST_F(PagesTest, ChoosingAPictureReachesSetPictureFromFileAndOneThatIsNoneIsTold) {
    RecordingEngine::calls.clear();
    TestFolder folder;
    folder.Put(L"皮肤.png", "a picture");
    std::optional<std::wstring> answer = folder.Wide(L"皮肤.png");
    std::wstring filter;
    std::vector<std::wstring> messages;
    DialogSeam script;
    // The seam records the filter the page asks with. If answer is empty it returns false, as a
    // cancelled dialog does.
    script.openFile = [&](OpenFileRequest& request) {
        filter = request.filter;
        if (!answer) {
            return false;
        }
        request.fileName = *answer;
        return true;
    };
    script.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        messages.push_back(text);
        return IDOK;
    };
    ScopedDialogSeam seam(script);
    SendMessageW(skinPage.按钮1.Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(RecordingEngine::calls.size(), 1u);
    EXPECT_EQ(RecordingEngine::calls[0].operation, "SetPictureFromFile");
    EXPECT_EQ(RecordingEngine::calls[0].text, folder.Wide(L"皮肤.png"));
    const wchar_t kFilter[] = L"图片文件(*.png;*.jpg;*.jpeg;*.bmp;*.gif)\0*.png;*.jpg;*.jpeg;*.bmp;*.gif\0\0";
    // The literal ends in two explicit nulls plus the implicit one. Size minus 1 keeps the
    // explicit pair, the double-null end a filter needs.
    EXPECT_EQ(filter, std::wstring(kFilter, std::size(kFilter) - 1));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app.Settings().skinPicture, folder.Wide(L"皮肤.png"));

    // The engine takes no picture from it (the recording engine none from a missing file): the user
    // is told which file it was, and the picture chosen before stays.
    answer = L"C:\\图片\\说明.txt";
    // The call still reaches the engine, so the count becomes 2, but the failure is told in a
    // message box. skinPicture keeps 皮肤.png.
    SendMessageW(skinPage.按钮1.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(RecordingEngine::calls.size(), 2u);
    EXPECT_EQ(messages,
              std::vector<std::wstring>{L"这个文件不能用作皮肤图片（不是PNG、JPEG、BMP或GIF图片，或者无法读取）：\n"
                                    L"C:\\图片\\说明.txt"});
    EXPECT_EQ(app.Settings().skinPicture, folder.Wide(L"皮肤.png"));

    answer.reset();
    // With answer reset the dialog is cancelled: no engine call and no new message.
    SendMessageW(skinPage.按钮1.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(RecordingEngine::calls.size(), 2u);
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
