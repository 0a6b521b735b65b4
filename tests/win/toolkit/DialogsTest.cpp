// Message boxes, the open-file and folder dialogs and the browser box, through a scripted seam.
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Controls.h"
#include "toolkit/DialogSeam.h"
#include "toolkit/Dialogs.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>
#include <vector>

namespace {

// Holds the exact arguments handed to the seam for one message box.
struct ShownBox {
    HWND owner;
    std::wstring text;
    std::wstring title;
    UINT type;
};

// Records every message box and answers with `answer`.
class MessageBoxScript {
public:
    // answer_ is declared and built before seam_, and seam_ installs the script for this object's
    // lifetime. Answer changes answer_ later, and the lambda reads it at each call, so later boxes
    // get the new answer.
    explicit MessageBoxScript(int answer = IDOK) : answer_(answer), seam_(Script()) {}
    std::vector<ShownBox> shown;
    void Answer(int answer) { answer_ = answer; }

private:
    DialogSeam Script() {
        DialogSeam script;
        // The lambda captures this, so it records into this object's shown vector.
        script.messageBox = [this](HWND owner, const std::wstring& text, const std::wstring& title, UINT type) {
            shown.push_back({owner, text, title, type});
            return answer_;
        };
        return script;
    }
    int answer_;
    ScopedDialogSeam seam_;
};

// With no owner and no title, a box gets a null owner, the default title "信息：", and MB_TASKMODAL
// added to the button set.
TEST(ShowMessageBoxTest, NoOwnerTaskModalDefaultTitleAndTheButtonSet) {
    MessageBoxScript boxes;
    EXPECT_EQ(ShowMessageBox(L"请选择保存路径", BUTTONS_OK), ANSWER_OK);
    ShowMessageBox(L"此次分割成3个文本", BUTTONS_OK_CANCEL);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].owner, nullptr);
    EXPECT_EQ(boxes.shown[0].text, L"请选择保存路径");
    EXPECT_EQ(boxes.shown[0].title, L"信息：");
    EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_TASKMODAL));
    EXPECT_EQ(boxes.shown[1].type, static_cast<UINT>(MB_OKCANCEL | MB_TASKMODAL));

    // When the caller passes its own modality and a title, MB_TASKMODAL is not added and the title
    // is kept.
    ShowMessageBox(L"x", MB_OK | MB_SYSTEMMODAL, L"标题");
    EXPECT_EQ(boxes.shown[2].type, static_cast<UINT>(MB_OK | MB_SYSTEMMODAL));
    EXPECT_EQ(boxes.shown[2].title, L"标题");
}

TEST(ShowMessageBoxTest, AnswersMapToTheirCodes) {
    struct Case {
        int pressed;
        int32_t code;
    };
    // The final case has 0, which matches no button; it must map to 1, the same code as Cancel.
    const Case cases[] = {{IDOK, 0},     {IDCANCEL, 1}, {IDABORT, 2}, {IDRETRY, 3},
                          {IDIGNORE, 4}, {IDYES, 5},    {IDNO, 6},    {0, 1}};
    MessageBoxScript boxes;
    for (const Case& c : cases) {
        boxes.Answer(c.pressed);
        EXPECT_EQ(ShowMessageBox(L"?", BUTTONS_OK_CANCEL), c.code) << L"button " << c.pressed;
    }
}

// "||" is added unless the text already ends with two bars. One trailing bar is not enough:
// "文本文件|" becomes "文本文件|||".
TEST(CompleteFilterTest, AppendsTwoBarsUnlessTheTextEndsWithThem) {
    struct Case {
        const wchar_t* filter;
        const wchar_t* complete;
    };
    const Case cases[] = {
        {L"图片文件(*.png;*.jpg;*.bmp;*.gif)|*.png;*.jpg;*.bmp;*.gif",
         L"图片文件(*.png;*.jpg;*.bmp;*.gif)|*.png;*.jpg;*.bmp;*.gif||"},
        {L"文本文件|", L"文本文件|||"},
        {L"a|b||", L"a|b||"},
        {L"a|b|c|d", L"a|b|c|d||"},
        {L"", L"||"},
        {L"|", L"|||"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompleteFilter(c.filter), std::wstring(c.complete)) << c.filter;
    }
}

class OpenDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.definition = {
            .place = {0, 0, 100, 100}, .visible = false, .controls = {{.control = &dialog, .name = L"通用对话框1"}}};
        ASSERT_TRUE(LoadWindow(window));
    }
    void TearDown() override {
        window.Destroy();
        PumpPending();
    }
    // The script records a copy of each request. With no path it returns false, as a cancel does;
    // otherwise it writes the path into request.fileName and returns true. path is captured by
    // value so the script can outlive the argument.
    DialogSeam Answering(std::optional<std::wstring> path) {
        DialogSeam script;
        script.openFile = [this, path](OpenFileRequest& request) {
            requests.push_back(request);
            if (!path) {
                return false;
            }
            request.fileName = *path;
            return true;
        };
        return script;
    }

    TestWindow window;
    CommonDialog dialog;
    std::vector<OpenFileRequest> requests;
};

TEST_F(OpenDialogTest, OkSetsTheFileNameFromTheChosenPath) {
    ScopedDialogSeam seam(Answering(std::wstring(L"D:\\书\\长篇.txt")));
    dialog.SetFilter(L"图片文件(*.png)|*.png");
    EXPECT_TRUE(ShowOpenDialog(dialog));
    EXPECT_EQ(dialog.FileName(), std::wstring(L"D:\\书\\长篇.txt"));
    ASSERT_EQ(requests.size(), 1u);
    // Bars become NULs and the list ends in two NULs. The 11 characters of the description, a NUL,
    // the 5 of *.png and two NULs make 19. The explicit length is needed because building from a
    // bare literal would stop at the first NUL.
    EXPECT_EQ(requests[0].filter, std::wstring(L"图片文件(*.png)\0*.png\0\0", 19));
    const DWORD required = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    EXPECT_EQ(requests[0].flags & required, required);
}

TEST_F(OpenDialogTest, ABarThatIsTheSecondByteOfACharacterIsNoSeparator) {
    ScopedDialogSeam seam(Answering(std::nullopt));
    // 硘 is 0xB3 0x7C in GBK: its second byte is the bar's code.
    dialog.SetFilter(L"硘|*.txt");
    ShowOpenDialog(dialog);
    ASSERT_EQ(requests.size(), 1u);
    // 1 + 1 + 5 + 2 = 9 characters, with the bar inside the character kept as part of it, not
    // split.
    EXPECT_EQ(requests[0].filter, std::wstring(L"硘\0*.txt\0\0", 9));
}

TEST_F(OpenDialogTest, CancelKeepsThePreviousFileName) {
    {
        ScopedDialogSeam seam(Answering(std::wstring(L"C:\\a.txt")));
        ASSERT_TRUE(ShowOpenDialog(dialog));
    }
    ScopedDialogSeam seam(Answering(std::nullopt));
    EXPECT_FALSE(ShowOpenDialog(dialog));
    // A cancel leaves FileName as it was. The last request also carried the earlier name as the
    // dialog's starting value.
    EXPECT_EQ(dialog.FileName(), std::wstring(L"C:\\a.txt"));
    // The previous choice is where the dialog starts.
    EXPECT_EQ(requests.back().fileName, L"C:\\a.txt");
}

// The path holds accented Latin, Hangul, an emoji and a character outside the Basic Multilingual
// Plane, both as surrogate pairs. It must come back unchanged with no message box shown.
TEST_F(OpenDialogTest, APathInAnyScriptIsTakenAsChosen) {
    MessageBoxScript boxes;
    const std::wstring chosen = L"C:\\Amélie的书 한국 😀\\𠀀传说.txt";
    ScopedDialogSeam seam(Answering(chosen));
    EXPECT_TRUE(ShowOpenDialog(dialog));
    EXPECT_EQ(dialog.FileName(), chosen);
    EXPECT_TRUE(boxes.shown.empty());
}

// A drive root keeps or gains its trailing backslash ("C:" becomes "C:\"). Every other path loses
// it, including a network share.
TEST(BrowseForFolderTest, TrailingBackslashOnlyAtADriveRoot) {
    struct Case {
        const wchar_t* chosen;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"C:\\", L"C:\\"},
        {L"C:", L"C:\\"},
        {L"D:\\书\\", L"D:\\书"},
        {L"D:\\书\\下册", L"D:\\书\\下册"},
        {L"D:\\Amélie的书 한국 😀\\", L"D:\\Amélie的书 한국 😀"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
    };
    for (const Case& c : cases) {
        DialogSeam script;
        // The lambda holds c by reference. Each seam is scoped to its own iteration, so it is gone
        // before c moves on.
        script.browseForFolder = [&](HWND, const std::wstring&, UINT) -> std::optional<std::wstring> {
            return std::wstring(c.chosen);
        };
        ScopedDialogSeam seam(script);
        EXPECT_EQ(BrowseForFolder(L"保存路径"), std::wstring(c.result)) << c.result;
    }
}

TEST(BrowseForFolderTest, CancelGivesEmptyText) {
    MessageBoxScript boxes;
    DialogSeam script;
    script.browseForFolder = [&](HWND, const std::wstring&, UINT) { return std::optional<std::wstring>(); };
    ScopedDialogSeam seam(script);
    EXPECT_EQ(BrowseForFolder(L"保存路径"), std::wstring());
    // A cancel gives empty text and shows no message box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(BrowseForFolderTest, OwnedByTheActiveWindowWithTheOtherWindowsDisabled) {
    TestWindow owner;
    TestWindow other;
    TestWindow disabledBefore;
    owner.definition = {.place = {10, 10, 100, 100}};
    other.definition = {.place = {200, 10, 100, 100}};
    disabledBefore.definition = {.place = {400, 10, 100, 100}};
    ASSERT_TRUE(LoadWindow(disabledBefore));
    ASSERT_TRUE(LoadWindow(other));
    ASSERT_TRUE(LoadWindow(owner));
    EnableWindow(disabledBefore.Handle(), FALSE);
    SetActiveWindow(owner.Handle());
    PumpPending();
    HWND active = GetActiveWindow();

    HWND seenOwner = nullptr;
    std::wstring seenTitle;
    UINT seenFlags = 0;
    bool otherEnabled = true;
    DialogSeam script;
    script.browseForFolder = [&](HWND hWnd, const std::wstring& title, UINT flags) -> std::optional<std::wstring> {
        seenOwner = hWnd;
        seenTitle = title;
        seenFlags = flags;
        // This checks, while the browse dialog is open, whichever of the two enabled windows is
        // not the active one.
        otherEnabled = IsWindowEnabled(active == owner.Handle() ? other.Handle() : owner.Handle());
        return std::wstring(L"C:\\");
    };
    {
        // The seam is scoped to the call, so it is gone before the checks.
        ScopedDialogSeam seam(script);
        BrowseForFolder(L"保存路径");
    }
    EXPECT_EQ(seenOwner, active);
    EXPECT_EQ(seenTitle, L"保存路径");
    EXPECT_NE(seenFlags & BIF_EDITBOX, 0u);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
    // Once the browse dialog returns, other and owner are enabled again. disabledBefore was
    // disabled before the call and must stay disabled.
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    // Only what the browser disabled is enabled again.
    EXPECT_FALSE(IsWindowEnabled(disabledBefore.Handle()));
    // This test has no fixture TearDown, so the windows are destroyed and pumped here.
    owner.Destroy();
    other.Destroy();
    disabledBefore.Destroy();
    PumpPending();
}

TEST(NavigateBrowserTest, HandsTheAddressToTheShellAndRemembersIt) {
    TestWindow window;
    BrowserBox box;
    window.definition = {.place = {0, 0, 100, 100},
                         .visible = false,
                         .controls = {{.control = &box, .name = L"超文本浏览框1", .place = {40, 96, 80, 0}}}};
    ASSERT_TRUE(LoadWindow(window));
    std::vector<std::wstring> opened;
    DialogSeam script;
    script.shellOpen = [&](const std::wstring& target) { opened.push_back(target); };
    ScopedDialogSeam seam(script);
    NavigateBrowser(box, L"https://example.com/聊天?uin=1");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], L"https://example.com/聊天?uin=1");
    // NavigateBrowser hands the address to the shell and also stores it, so Address returns it
    // afterwards.
    EXPECT_EQ(box.Address(), std::wstring(L"https://example.com/聊天?uin=1"));
    window.Destroy();
    PumpPending();
}

}  // namespace
