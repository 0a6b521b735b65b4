// The 文本整理 window as the user drives it: every file call of 整理原文件 made to fail in turn (the
// original stays byte for byte until the swap, and the answer never claims what did not happen), the
// rule list edited, exported, imported and refused line by line, the choices remembered, the preview,
// 另存为新文件, and the 简繁 choice greyed with its reason while the conversion cannot be made.
#include "app/CleanWindow.h"
#include "runtime/FileFault.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/app/TestContext.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/DialogSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each numbered call fails with one of these in turn: call i takes entry (i - 1) mod 4, so calls 1
// and 5 both meet a full disk and call 2 a refused access.
const SystemError kErrors[] = {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_WRITE_FAULT};

// rfind starting at position 0 can only match there, so this is a prefix test that never scans
// past the start.
bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }
bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// A GBK novel larger than one read and one write, with advertisements and a ragged layout.
std::wstring Novel(int chapters) {
    std::wstring text;
    for (int c = 1; c <= chapters; ++c) {
        text += L"第" + std::to_wstring(c) + L"章 风起\r\n\r\n\r\n";
        for (int p = 0; p < 40; ++p) text += L"  江湖之上，风起云涌，英雄辈出。  \r\n本章未完，请点击下一页\r\n";
    }
    return text;
}

class CleanWindowTest : public ::testing::Test {
protected:
    // Pumping after Destroy lets messages the window posted run while the folder, dialogs and
    // context are still alive.
    void TearDown() override {
        window.Destroy();
        PumpPending();
    }
    void Open(const std::string& bytes) {
        folder.Put(kFile, bytes);
        window.Open(folder.Wide(kFile), nullptr);
        ASSERT_TRUE(window.IsLoaded());
    }
    // Messages are cleared first, so Last() reports only what this press produced, and the wait
    // covers the background job the click starts.
    void Press(PictureButton& button) {
        dialogs.messages.clear();
        button.onClick();
        EXPECT_TRUE(PumpUntil([this] { return !window.Busy(); }));
    }
    // An empty string when nothing was shown makes the StartsWith and Holds checks fail instead of
    // reading past an empty list.
    std::wstring Last() const { return dialogs.messages.empty() ? std::wstring() : dialogs.messages.back(); }

    static constexpr wchar_t kFile[] = L"长篇.txt";
    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    // Declared after context, so it is built from a finished context and destroyed before it.
    CleanWindow window{context};
};

TEST_F(CleanWindowTest, EveryFailingCallKeepsTheOriginalOrCompletesAndIsToldTruly) {
    const std::string original = GbkBytes(Novel(500));
    ASSERT_GT(original.size(), size_t{1} << 20);
    // UTF-8 with a byte-order mark differs from the GBK original in every byte run, so the
    // original and the cleaned text can never be mistaken for each other.
    context.settings.cleanOutput = static_cast<int>(OutputEncoding::Utf8WithBom);
    Open(original);
    std::vector<FileCall> clean;
    {
        // With no rules nothing fails, but the calls are still counted for FileCallsMade while
        // this object lives.
        const ArmedFaults counted({});
        Press(window.整理按钮);
        clean = FileCallsMade();
    }
    ASSERT_TRUE(StartsWith(Last(), L"整理完毕")) << Last();
    const std::string cleaned = folder.Get(kFile);
    ASSERT_EQ(cleaned.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(cleaned.find("\xE6\x9C\xAC\xE7\xAB\xA0\xE6\x9C\xAA\xE5\xAE\x8C"), std::string::npos);  // 本章未完
    // Every kind of call must occur in the clean run, so the loop below makes each kind fail at
    // least once.
    for (const FileCall call : {FileCall::Open, FileCall::Read, FileCall::Create, FileCall::Write, FileCall::Flush,
                                FileCall::Close, FileCall::Replace, FileCall::Recycle})
        EXPECT_NE(std::find(clean.begin(), clean.end(), call), clean.end()) << FileCallName(call);
    // The 1-based number of the first Replace call; a fault at or before it must leave the
    // original, one after it must leave the cleaned text in place.
    const size_t swap = static_cast<size_t>(std::find(clean.begin(), clean.end(), FileCall::Replace) - clean.begin()) + 1;

    // The writes (on the writing thread) all come before the swap, in every run.
    for (const NumberedCall& at : NumberedCalls(clean)) {
        const SystemError error = kErrors[(at.index - 1) % std::size(kErrors)];
        SCOPED_TRACE(std::string(FileCallName(at.call)) + " " + std::to_string(at.nth) + " (call " +
                     std::to_string(at.index) + ") failing with " + std::to_string(error));
        // A run that got past the swap left the cleaned text, so each run starts again from the
        // original bytes.
        folder.Put(kFile, original);
        {
            const ArmedFaults faults({{.call = at.call, .nth = at.nth, .error = error}});
            Press(window.整理按钮);
        }
        // After any fault only the file itself remains: no temporary or backup copy beside it.
        EXPECT_EQ(folder.Names(), std::set<std::wstring>{kFile});
        ASSERT_EQ(dialogs.messages.size(), 1u);
        if (at.index <= swap) {
            EXPECT_TRUE(folder.Get(kFile) == original) << L"the original changed";
            EXPECT_TRUE(Holds(Last(), L"文件保持原样") || StartsWith(Last(), L"无法读取此文件：")) << Last();
        } else {
            EXPECT_TRUE(folder.Get(kFile) == cleaned) << L"the new text is not in place";
            EXPECT_TRUE(StartsWith(Last(), L"整理完毕")) << Last();
            // The note about deleting instead of recycling appears exactly when the Recycle call
            // was the one that failed.
            EXPECT_EQ(Holds(Last(), L"整理前的文件未能放入回收站，已被删除。"), at.call == FileCall::Recycle)
                << Last();
        }
    }
    // Completed runs send the previous version to the Recycle Bin, as the recycle note above
    // shows; this takes those named 长篇 back out.
    TakeOutOfTrash(L"长篇");
}

TEST_F(CleanWindowTest, AReadOnlyOrHeldFileAndEscLeaveTheOriginal) {
    const std::string original = GbkBytes(Novel(60));
    Open(original);
    // A read-only file makes the write fail; the attribute is reset afterwards so the next steps
    // can write.
    SetFileAttributesW(folder.Wide(kFile).c_str(), FILE_ATTRIBUTE_READONLY);
    Press(window.整理按钮);
    EXPECT_TRUE(StartsWith(Last(), L"无法写入文件")) << Last();
    SetFileAttributesW(folder.Wide(kFile).c_str(), FILE_ATTRIBUTE_NORMAL);

    {
        // Held with read sharing only, so any open needing write or delete access is refused until
        // CloseHandle, and the run must keep the file as it was.
        const HANDLE held = CreateFileW(folder.Wide(kFile).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        Press(window.整理按钮);
        CloseHandle(held);
        EXPECT_TRUE(Holds(Last(), L"文件保持原样")) << Last();
    }

    dialogs.messages.clear();
    window.整理按钮.onClick();
    // Stopped right after the click, the job may halt anywhere or already be done; both are
    // accepted, but a kept original must come with the message saying so.
    window.job.Stop();
    EXPECT_TRUE(PumpUntil([this] { return !window.Busy(); }));
    EXPECT_TRUE(folder.Get(kFile) == original || StartsWith(Last(), L"整理完毕")) << Last();
    if (folder.Get(kFile) == original) {
        EXPECT_TRUE(Holds(Last(), L"文件保持原样")) << Last();
    }
    TakeOutOfTrash(L"长篇");
}

TEST_F(CleanWindowTest, RulesAreEditedRememberedExportedAndImported) {
    Open(GbkBytes(L"甲\r\n"));
    // The starting rule count; the added rule's row and index are derived from it.
    const size_t defaults = window.Rules().size();
    ASSERT_EQ(window.规则列表.RowCount(), defaults);

    // A rule typed wrongly is refused with the reason; a right one is added at the end.
    window.规则编辑框.SetText(L"替换 没有箭头");
    window.添加按钮.onClick();
    EXPECT_TRUE(StartsWith(Last(), L"这条规则写得不对")) << Last();
    window.规则编辑框.SetText(L"正则 第(\\d+)节 => 第$1章");
    window.添加按钮.onClick();
    ASSERT_EQ(window.Rules().size(), defaults + 1);
    EXPECT_EQ(window.Rules().back().kind, CleanRule::Kind::Regex);
    EXPECT_EQ(window.规则列表.textOf(defaults, 0), L"正则");
    EXPECT_GT(context.remembered, 0);
    EXPECT_FALSE(context.settings.cleanRules.empty());

    // Unticked, moved up, changed, removed.
    window.规则列表.onToggle({0});
    EXPECT_FALSE(window.Rules()[0].enabled);
    // The added regex rule sits at index defaults; moving it up puts it at defaults - 1, where it
    // is then edited and removed.
    window.规则列表.SelectRow(defaults);
    window.上移按钮.onClick();
    EXPECT_EQ(window.Rules()[defaults - 1].kind, CleanRule::Kind::Regex);
    window.规则列表.SelectRow(defaults - 1);
    window.规则编辑框.SetText(L"删行 求月票");
    window.修改按钮.onClick();
    EXPECT_EQ(window.Rules()[defaults - 1].find, u"求月票");
    window.删除按钮.onClick();
    EXPECT_EQ(window.Rules().size(), defaults);

    // Exported, then the list is read back in another window from the settings, and imported.
    dialogs.chosenFolder = folder.Wide();
    window.导出按钮.onClick();
    EXPECT_TRUE(StartsWith(Last(), L"规则已导出到：")) << Last();
    const std::vector<CleanRule> exported = window.Rules();
    {
        // A second window opened on the same context with no file reads the rules back from the
        // settings the export left there.
        CleanWindow again{context};
        again.Open({}, nullptr);
        EXPECT_EQ(again.Rules(), exported);
        again.Destroy();
    }
    // The script's default answer is not IDYES, so the first press restores nothing; the second,
    // answered IDYES, brings back the defaults and re-enables rule 0.
    window.默认规则按钮.onClick();  // answered 确定, which is no 是
    dialogs.answers = {IDYES};
    window.默认规则按钮.onClick();
    EXPECT_TRUE(window.Rules()[0].enabled);
    dialogs.chosenFile = folder.Wide(L"净化规则.txt");
    window.导入按钮.onClick();
    EXPECT_EQ(window.Rules(), exported);

    // A damaged file is refused whole, each wrong line named.
    folder.Put(L"坏.txt", "# ok\n\xE5\x88\xA0\xE8\xA1\x8C a\nreplace a => b\n\xE6\xAD\xA3\xE5\x88\x99 ( => x\n");
    dialogs.chosenFile = folder.Wide(L"坏.txt");
    window.导入按钮.onClick();
    EXPECT_TRUE(StartsWith(Last(), L"规则文件有错，没有导入")) << Last();
    EXPECT_TRUE(Holds(Last(), L"第3行：")) << Last();
    EXPECT_TRUE(Holds(Last(), L"第4行：")) << Last();
    EXPECT_FALSE(Holds(Last(), L"第2行：")) << Last();
    EXPECT_EQ(window.Rules(), exported);
}

TEST_F(CleanWindowTest, ThePreviewTellsEachStepAndSaveAsLeavesTheFile) {
    const std::string original = GbkBytes(L"第一章 开始\r\n本章未完，请点击下一页\r\n  他来了。\r\n");
    Open(original);
    // With layout ticked the preview reports a 排版 step and the saved copy is laid out: the
    // advertisement line goes, a blank line follows the heading and the indent becomes two
    // ideographic spaces.
    window.排版选择框.SetChecked(true);
    Press(window.预览按钮);
    const std::wstring preview = window.预览编辑框.Text();
    EXPECT_TRUE(Holds(preview, L"3行。")) << preview;
    EXPECT_TRUE(Holds(preview, L"第2行  本章未完，请点击下一页")) << preview;
    EXPECT_TRUE(Holds(preview, L"（整行删除）")) << preview;
    EXPECT_TRUE(Holds(preview, L"排版：")) << preview;
    EXPECT_EQ(window.规则列表.textOf(0, 3), L"1");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(folder.Get(kFile) == original);

    // Save-as writes 长篇（整理）.txt beside the file and leaves the original untouched.
    Press(window.另存按钮);
    EXPECT_TRUE(StartsWith(Last(), L"整理完毕")) << Last();
    EXPECT_TRUE(folder.Get(kFile) == original);
    EXPECT_TRUE(folder.Get(L"长篇（整理）.txt") == GbkBytes(L"第一章 开始\r\n\r\n\u3000\u3000他来了。\r\n"));
}

TEST_F(CleanWindowTest, CharactersGbkCannotHoldStopUntilTheUserSaysQuestionMarks) {
    const std::string original = "\xE5\xA5\xBD\r\n\xED\x95\x9C\r\n";  // 好, 한 in UTF-8
    Open(original);
    context.settings.cleanLayout = false;
    window.排版选择框.SetChecked(false);
    context.settings.cleanOutput = static_cast<int>(OutputEncoding::Gbk);
    {
        // The output encoding chosen from the button's menu: its second item.
        DialogSeam seam;
        // The seam stands in for the popup menu and returns item 2, as if the user had picked it;
        // the chosen output stays GBK.
        seam.popupMenu = [](HMENU, HWND, const RECT&) { return UINT{2}; };
        const ScopedDialogSeam chosen(seam);
        window.输出编码按钮.onClick();
    }
    EXPECT_EQ(context.settings.cleanOutput, static_cast<int>(OutputEncoding::Gbk));
    // Answered no, the run stops, naming the line and code point GBK cannot hold, and the file is
    // left unchanged; answered yes, that character is written as a question mark.
    dialogs.answers = {IDNO};
    Press(window.整理按钮);
    EXPECT_TRUE(Holds(Last(), L"第2行“한”（U+D55C）")) << Last();
    EXPECT_TRUE(folder.Get(kFile) == original);
    dialogs.answers = {IDYES};
    Press(window.整理按钮);
    EXPECT_TRUE(PumpUntil([this] { return !window.Busy(); }));
    EXPECT_TRUE(StartsWith(Last(), L"整理完毕")) << Last();
    EXPECT_EQ(folder.Get(kFile), "\xBA\xC3\r\n?\r\n");
    TakeOutOfTrash(L"长篇");
}

TEST_F(CleanWindowTest, TheChineseChoiceIsGreyedWithItsReasonWhileItCannotBeMade) {
    Open(GbkBytes(L"头发\r\n"));
    bool available = true;
    // Building a converter throws when conversion cannot be made; that decides which menu is
    // expected.
    try {
        MakeChineseConverter(ChineseConversion::SimplifiedToTraditional);
    } catch (const std::exception&) {
        available = false;
    }
    std::vector<std::pair<std::wstring, UINT>> items;
    DialogSeam seam;
    // Records each item's text and state by position and returns 0, as if the menu were dismissed
    // without a choice.
    seam.popupMenu = [&items](HMENU menu, HWND, const RECT&) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            items.emplace_back(text, GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
        }
        return UINT{0};
    };
    const ScopedDialogSeam recorded(seam);
    window.简繁按钮.onClick();
    ASSERT_FALSE(items.empty());
    if (available) {
        EXPECT_EQ(items[0].first, L"不转换");
        return;
    }
    EXPECT_EQ(items[0].first, L"简繁转换不可用");
    for (const auto& [text, state] : items)
        if (text == L"简体→繁体") {
            // The simplified-to-traditional item must carry the MF_GRAYED bit while conversion is
            // unavailable.
            EXPECT_NE(state & MF_GRAYED, 0u);
        }
}

}  // namespace
