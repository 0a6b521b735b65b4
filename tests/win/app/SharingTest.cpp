// Two on one file, and drives that go away: a replace keeps other writers out while it reads, is
// refused while another program writes the file, swaps nothing when the file changed while it was
// read; a split or a replace whose drive is gone stops and names the drive.
#include "app/ReplacePage.h"
#include "app/SplitPage.h"
#include "runtime/Replace.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/app/TestContext.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// True when part occurs anywhere in text; an empty part always counts as held.
bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// 3 MB in blocks of 1 MiB: the replace reports its progress more than once.
std::string LongText() {
    // Appends the 11-byte line until the size reaches 3,000,000, so the text ends at 272,728
    // lines, 3,000,008 bytes.
    std::string text;
    while (text.size() < 3'000'000) text += "abab abab\r\n";
    return text;
}

// Every "ab" as "X".
std::string Replaced(const std::string& text) {
    std::string out;
    // Scans left to right without overlap: "abab" gives "XX", and "aba" gives "Xa". At the last
    // byte, compare sees a one-byte tail, which never equals "ab".
    for (size_t i = 0; i < text.size(); ++i) {
        const bool ab = text.compare(i, 2, "ab") == 0;
        out += ab ? 'X' : text[i];
        // Skips the "b" of a matched pair, so it is not copied after the "X".
        i += ab ? 1 : 0;
    }
    return out;
}

// A handle another program holds on the file during a replace, and the status the replace must
// then report.
struct Holder {
    const char* name;
    DWORD access;
    DWORD share;
    ReplaceOutcome::Status status;
};

TEST(SharingTest, AFileAnotherProgramWritesIsRefusedAsBusyAndOneThatIsReadIsNot) {
    using Status = ReplaceOutcome::Status;
    // Any holder with write access makes the replace Busy. A reader that withholds
    // FILE_SHARE_WRITE keeps the replace from writing, so it is Refused. Only a reader sharing
    // everything lets the replace finish.
    const Holder holders[] = {
        // What a replace holds while it reads: another copy of the program.
        {"a replace", GENERIC_READ | FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, Status::Busy},
        {"a writer sharing everything", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         Status::Busy},
        {"a writer sharing reading", GENERIC_WRITE, FILE_SHARE_READ, Status::Busy},
        // A reader that does not let others write is not changing the file: refused as before.
        {"a reader sharing reading", GENERIC_READ, FILE_SHARE_READ, Status::Refused},
        {"a reader sharing everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         Status::Replaced},
    };
    TestFolder folder;
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        // Rewritten each round, so every case starts from "abab" whatever the one before did.
        folder.Put(L"held.txt", "abab");
        HANDLE other = CreateFileW(folder.Wide(L"held.txt").c_str(), holder.access, holder.share, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        const ReplaceOutcome outcome = ReplaceInFile({.path = folder.Wide(L"held.txt"),
                                                      .find = u"ab",
                                                      .with = u"X",
                                                      .previousVersion = PreviousVersion::Deleted});
        // Closed before the checks, so reading the file back does not meet the holder's sharing.
        CloseHandle(other);
        EXPECT_EQ(outcome.status, holder.status);
        EXPECT_EQ(folder.Get(L"held.txt"), holder.status == Status::Replaced ? "XX" : "abab");
        // With PreviousVersion::Deleted, no previous version or other file may be left beside the
        // text.
        EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"held.txt"});
    }
}

TEST(SharingTest, WhileAReplaceReadsNoOtherMayWriteAndASecondReplaceIsRefused) {
    TestFolder folder;
    const std::string text = LongText();
    folder.Put(L"长篇.txt", text);
    const std::wstring path = folder.Wide(L"长篇.txt");
    // The probes run on the first progress report only. Later reports just let the replace go on.
    bool checked = false;
    const ReplaceOutcome first =
        ReplaceInFile({.path = path, .find = u"ab", .with = u"X", .previousVersion = PreviousVersion::Deleted},
                      [&](int64_t, int64_t) {
                          if (checked) return true;
                          checked = true;
                          // The replace's own handle does not share writing, so even a writer that
                          // shares everything is turned away with a sharing violation.
                          HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr);
                          EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
                          EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
                          if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
                          // Readers still get in while the replace reads.
                          HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr);
                          EXPECT_NE(reader, INVALID_HANDLE_VALUE);
                          if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
                          // A second replace of the same path while the first runs is told Busy
                          // and changes nothing.
                          const ReplaceOutcome second = ReplaceInFile({.path = path, .find = u"ab", .with = u"Y"});
                          EXPECT_EQ(second.status, ReplaceOutcome::Status::Busy);
                          return true;
                      });
    EXPECT_TRUE(checked);
    EXPECT_EQ(first.status, ReplaceOutcome::Status::Replaced);
    // The first replace still finishes over the whole 3 MB after the probes.
    EXPECT_EQ(folder.Get(L"长篇.txt"), Replaced(text));
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"长篇.txt"});
}

TEST(SharingTest, AFileChangedWhileItIsReadIsNotReplaced) {
    TestFolder folder;
    const std::string text = LongText();
    folder.Put(L"长篇.txt", text);
    const std::wstring path = folder.Wide(L"长篇.txt");
    // A program that sets the file's time without writing it: the sharing lets that through.
    const ReplaceOutcome outcome = ReplaceInFile({.path = path, .find = u"ab", .with = u"X"}, [&](int64_t, int64_t) {
        // Called on every progress report: each time it sets the last-write time to the same fixed
        // value and closes the handle.
        HANDLE h =
            CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME when{0x12345678, 0x01D00000};
        SetFileTime(h, nullptr, nullptr, &when);
        CloseHandle(h);
        return true;
    });
    // A file whose time changed during the read is reported Busy and keeps its original text, with
    // no extra file left.
    EXPECT_EQ(outcome.status, ReplaceOutcome::Status::Busy);
    EXPECT_EQ(folder.Get(L"长篇.txt"), text);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"长篇.txt"});
}

TEST(SharingTest, ThePageSaysAnotherProgramIsChangingTheFile) {
    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    ReplacePage page{context};
    ASSERT_TRUE(LoadWindow(page));
    folder.Put(L"长篇.txt", "abab");
    dialogs.chosenFile = folder.Wide(L"长篇.txt");
    page.OnOpenTextClick();
    // Opened only after the file was chosen, so choosing it meets no writer. It stays open until
    // the replace has ended.
    HANDLE writer =
        CreateFileW(folder.Wide(L"长篇.txt").c_str(), GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    page.编辑框1.SetText(L"ab");
    page.编辑框2.SetText(L"X");
    page.OnReplaceClick();
    // Runs the message loop until the worker is done; the test stops if it never ends.
    ASSERT_TRUE(PumpUntil([&] { return !page.ReplaceRunning(); }));
    CloseHandle(writer);
    EXPECT_EQ(dialogs.messages.back(), L"文件正被另一个程序修改，没有替换：" + folder.Wide(L"长篇.txt"));
    EXPECT_EQ(folder.Get(L"长篇.txt"), "abab");
    page.Destroy();
}

// What a pulled USB stick or a lost network drive answers.
const SystemError kDriveGone[] = {ERROR_DEVICE_NOT_CONNECTED, ERROR_DEV_NOT_EXIST};

TEST(DriveGoneTest, ASplitStopsAtTheFirstPieceItCannotWriteAndNamesTheDrive) {
    // Each drive-gone error is run on its own fresh folders, page and dialogs.
    for (const SystemError error : kDriveGone) {
        SCOPED_TRACE(error);
        TestFolder source, out;
        DialogScript dialogs;
        TestContext context;
        SplitPage page{context};
        ASSERT_TRUE(LoadWindow(page));
        // 4096 bytes at 1 KB a piece make 4 pieces.
        source.Put(L"长篇.txt", std::string(4096, 'a'));
        page.打开路径编辑框.SetText(source.Wide(L"长篇.txt"));
        page.保存路径编辑框.SetText(out.Wide());
        page.分割长度编辑框.SetText(L"1");
        page.命名编辑框.SetText(L"长篇");
        {
            // Fails the second file creation, which is the second piece. The faults are disarmed
            // when this scope ends, so the checks below touch files normally. The first piece is
            // written, the second fails, and the split stops before pieces 3 and 4.
            const ArmedFaults gone({{.call = FileCall::Create, .nth = 2, .error = error}});
            page.OnSplitClick();
            ASSERT_TRUE(PumpUntil([&] { return !page.SplitRunning(); }));
        }
        const std::wstring& answer = dialogs.messages.back();
        // The temporary folder is on C: under Wine, as on Windows.
        EXPECT_TRUE(Holds(answer, L"分割未完成：已写入1个文本（共4个），1个未能写入")) << answer;
        // substr(0, 2) is the drive letter and colon of the output folder, such as "C:".
        EXPECT_TRUE(
            Holds(answer, L"\n驱动器" + out.Wide().substr(0, 2) + L"已无法访问（可能已被拔出或断开），请接回后重试。"))
            << answer;
        // Only the first piece exists; the failed second one leaves no partial file.
        EXPECT_EQ(out.Names(), std::set<std::wstring>{L"长篇_01.txt"});
        page.Destroy();
    }
}

TEST(DriveGoneTest, AReplaceWhoseWriteFailsKeepsTheFileAndNamesTheDrive) {
    for (const SystemError error : kDriveGone) {
        SCOPED_TRACE(error);
        TestFolder folder;
        DialogScript dialogs;
        TestContext context;
        ReplacePage page{context};
        ASSERT_TRUE(LoadWindow(page));
        folder.Put(L"长篇.txt", "abab");
        dialogs.chosenFile = folder.Wide(L"长篇.txt");
        page.OnOpenTextClick();
        page.编辑框1.SetText(L"ab");
        page.编辑框2.SetText(L"X");
        {
            // The first write of the new text fails, so the original must stay untouched.
            const ArmedFaults gone({{.call = FileCall::Write, .nth = 1, .error = error}});
            page.OnReplaceClick();
            ASSERT_TRUE(PumpUntil([&] { return !page.ReplaceRunning(); }));
        }
        const std::wstring& answer = dialogs.messages.back();
        EXPECT_TRUE(Holds(answer, L"无法写入新的文本，文件保持原样：" + folder.Wide(L"长篇.txt"))) << answer;
        // The replace page separates the drive line with "\r\n", where the split page uses "\n".
        EXPECT_TRUE(Holds(answer, L"\r\n驱动器" + folder.Wide().substr(0, 2) + L"已无法访问")) << answer;
        // No temporary file is left beside the text after the failed write.
        EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"长篇.txt"});
        EXPECT_EQ(folder.Get(L"长篇.txt"), "abab");
        page.Destroy();
    }
}

}  // namespace
