// Every file call of a split and of a replace made to fail in turn, through the pages as the user
// drives them: the original stays byte for byte, nothing half-written is left, and the answer never
// claims a success that did not happen.
//
// A split that fails at piece k may keep whole, correct pieces (those before k, and after it when the
// cause would not repeat), and the answer counts them; the failed piece itself is never left.
#include "tests/win/app/TestContext.h"
#include "app/ReplacePage.h"
#include "app/SplitPage.h"
#include "runtime/FileFault.h"
#include "tests/win/app/SplitReplaceFixture.h"
#include "tests/win/toolkit/TestSupport.h"
#include "toolkit/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// What a disk, another program or a failing device answers.
const SystemError kErrors[] = {ERROR_DISK_FULL, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_WRITE_FAULT};

std::string Gbk(const std::wstring& text) {
    const int n = WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(936, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Repeated(const std::wstring& line, size_t times) {
    std::wstring text;
    for (size_t i = 0; i < times; ++i) text += line;
    return text;
}

std::wstring ReplacedAll(std::wstring text, const std::wstring& find, const std::wstring& with) {
    for (size_t at = text.find(find); at != std::wstring::npos; at = text.find(find, at + with.size()))
        text.replace(at, find.size(), with);
    return text;
}

bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }
bool Holds(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

// The system's reason follows "原因：" (split) or a line break (replace), and is not empty.
bool GivesAReason(const std::wstring& text, const wchar_t* after) {
    const size_t at = text.rfind(after);
    return at != std::wstring::npos && text.size() > at + std::wstring(after).size();
}

std::string Described(const std::vector<FileCall>& calls, size_t n, SystemError error) {
    std::string text = "call " + std::to_string(n) + " of " + std::to_string(calls.size());
    if (n >= 1 && n <= calls.size()) text += std::string(" (") + FileCallName(calls[n - 1]) + ")";
    return text + " failing with " + std::to_string(error);
}

bool Has(const std::vector<FileCall>& calls, FileCall call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// A text to split into 1 KB pieces whose cuts are known without the program: every character of it
// takes two bytes, so each piece is the next 1024 bytes, its byte-order mark included.
struct SplitFixture {
    const wchar_t* name;
    std::string bytes;
    std::string bom;
    std::vector<std::string> Pieces() const {
        const std::string body = bytes.substr(bom.size());
        const size_t each = 1024 - bom.size();
        std::vector<std::string> pieces;
        for (size_t at = 0; at < body.size(); at += each) pieces.push_back(bom + body.substr(at, each));
        return pieces;
    }
};

std::vector<SplitFixture> SplitFixtures() {
    const std::wstring text = Repeated(L"天下大势，分久必合。\r\n", 160);
    return {{L"GBK", Gbk(text), ""}, {L"UTF-16 LE with BOM", Utf16LeWithBom(text), "\xFF\xFE"}};
}

class SplitFaultTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadWindow(page)); }
    void TearDown() override { page.Destroy(); }

    // Splits the source into a fresh folder through 分割, as the user would.
    void Split(const TestFolder& out) {
        page.保存路径编辑框.SetText(out.Wide());
        page.分割长度编辑框.SetText(L"1");
        page.命名编辑框.SetText(L"长篇");
        page.OnSplitClick();
        ASSERT_TRUE(PumpUntil([this] { return !page.SplitRunning(); }));
    }
    static std::wstring PieceName(size_t i) { return L"长篇_0" + std::to_wstring(i) + L".txt"; }

    TestFolder source;
    DialogScript dialogs;
    TestContext context;
    SplitPage page{context};
};

TEST_F(SplitFaultTest, EveryFailingCallLeavesWholePiecesOnlyAndIsToldAsAFailure) {
    for (const SplitFixture& fixture : SplitFixtures()) {
        SCOPED_TRACE(fixture.name);
        const std::vector<std::string> pieces = fixture.Pieces();
        ASSERT_EQ(pieces.size(), 4u);
        source.Put(L"长篇.txt", fixture.bytes);
        dialogs.chosenFile = source.Wide(L"长篇.txt");
        page.OnOpenPathClick();

        std::vector<FileCall> clean;
        {
            TestFolder out;
            const ArmedFaults counting({});
            Split(out);
            clean = FileCallsMade();
            ASSERT_TRUE(StartsWith(dialogs.messages.back(), L"分割完毕")) << dialogs.messages.back();
            for (size_t i = 1; i <= pieces.size(); ++i) ASSERT_EQ(out.Get(PieceName(i)), pieces[i - 1]);
        }
        for (const FileCall call : {FileCall::Open, FileCall::Read, FileCall::Create, FileCall::Write, FileCall::Close})
            EXPECT_TRUE(Has(clean, call)) << FileCallName(call);

        for (const SystemError error : kErrors) {
            for (size_t n = 1; n <= clean.size(); ++n) {
                SCOPED_TRACE(Described(clean, n, error));
                TestFolder out;
                dialogs.messages.clear();
                {
                    const ArmedFaults fault({{.call = std::nullopt, .nth = static_cast<int64_t>(n), .error = error}});
                    Split(out);
                    ASSERT_GE(FileCallsMade().size(), n);
                }
                EXPECT_EQ(source.Get(L"长篇.txt"), fixture.bytes);
                size_t kept = 0;
                for (size_t i = 1; i <= pieces.size(); ++i) {
                    if (!out.Has(PieceName(i))) continue;
                    ++kept;
                    EXPECT_EQ(out.Get(PieceName(i)), pieces[i - 1]) << L"piece " << i;
                }
                EXPECT_EQ(out.Names().size(), kept);
                ASSERT_FALSE(dialogs.messages.empty());
                const std::wstring& last = dialogs.messages.back();
                EXPECT_FALSE(StartsWith(last, L"分割完毕")) << last;
                EXPECT_TRUE(GivesAReason(last, L"原因：")) << last;
                if (StartsWith(last, L"分割未完成：")) {
                    EXPECT_TRUE(Holds(last, (L"已写入" + std::to_wstring(kept) + L"个文本（共4个）").c_str()))
                        << last;
                } else {
                    EXPECT_EQ(kept, 0u) << last;
                }
            }
        }
    }
}

TEST_F(SplitFaultTest, APieceThatIsTheSourceIsNotWrittenOverWhenItsIdentityCannotBeRead) {
    const std::string text = SplitFixtures()[0].bytes;
    source.Put(L"长篇_01.txt", text);
    page.打开路径编辑框.SetText(source.Wide(L"长篇_01.txt"));
    std::vector<FileCall> refused;
    {
        const ArmedFaults counting({});
        Split(source);
        refused = FileCallsMade();
    }
    ASSERT_TRUE(Holds(dialogs.messages.back(), L"会覆盖原文本本身")) << dialogs.messages.back();
    // The refusal ends by opening the piece and the source to compare their identities.
    ASSERT_GE(refused.size(), 2u);
    ASSERT_EQ(refused[refused.size() - 2], FileCall::Open);
    for (const SystemError error : kErrors) {
        SCOPED_TRACE(error);
        dialogs.messages.clear();
        dialogs.answers = {IDYES, IDOK};
        {
            const ArmedFaults fault(
                {{.call = std::nullopt, .nth = static_cast<int64_t>(refused.size() - 1), .error = error}});
            Split(source);
        }
        EXPECT_EQ(source.Get(L"长篇_01.txt"), text);
        // Taken for an older piece, it is offered for overwriting; but the source is held open for
        // reading while the pieces are written, and a piece is created without sharing, so that piece
        // is refused and the answer names it.
        ASSERT_FALSE(dialogs.messages.empty());
        const std::wstring& last = dialogs.messages.back();
        EXPECT_TRUE(Holds(last, L"1个未能写入")) << last;
        EXPECT_TRUE(Holds(last, (source.Wide(L"长篇_01.txt") + L"\n原因：").c_str())) << last;
        for (size_t i = 2; i <= 4; ++i) std::filesystem::remove(source.Wide(PieceName(i)));
    }
}

// A text to replace in, with its expected result. The GBK one is larger than one read and one write
// (kStreamCallLimit), so that a fault can fall between two of them; the UTF-16 one is small, as those
// calls do not depend on the encoding.
struct ReplaceFixture {
    const wchar_t* name;
    std::string bytes;
    std::string replaced;
};

std::vector<ReplaceFixture> ReplaceFixtures() {
    const std::wstring line = L"第一回 风云再起\r\n　　衡山派的风云人物，说“风云”二字。\r\n";
    const std::wstring large = Repeated(line, 19000), small = Repeated(line, 100);
    return {{L"GBK", Gbk(large), Gbk(ReplacedAll(large, L"风云", L"雷电"))},
            {L"UTF-16 LE with BOM", Utf16LeWithBom(small), Utf16LeWithBom(ReplacedAll(small, L"风云", L"雷电"))}};
}

class ReplaceFaultTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadWindow(page)); }
    void TearDown() override { page.Destroy(); }

    // Puts the text in the folder, opens it on the page and presses 开始替换 under the given faults;
    // the calls made.
    std::vector<FileCall> Replace(const std::string& bytes, std::vector<FileFaultRule> rules) {
        folder.Put(kFile, bytes);
        dialogs.chosenFile = folder.Wide(kFile);
        page.OnOpenTextClick();
        dialogs.messages.clear();
        page.编辑框1.SetText(L"风云");
        page.编辑框2.SetText(L"雷电");
        const ArmedFaults faults(std::move(rules));
        page.OnReplaceClick();
        EXPECT_TRUE(PumpUntil([this] { return !page.ReplaceRunning(); }));
        return FileCallsMade();
    }
    std::wstring Last() const { return dialogs.messages.empty() ? std::wstring() : dialogs.messages.back(); }

    static constexpr wchar_t kFile[] = L"长篇.txt";
    static constexpr wchar_t kBackup[] = L"长篇（替换前）.txt";
    TestFolder folder;
    DialogScript dialogs;
    TestContext context;
    ReplacePage page{context};
};

// Whether a write was made by a thread other than the one reading the original: the new file of a
// large text is written by a thread of its own, so that some of the failing writes are met there.
DWORD readingThread = 0;
bool writtenElsewhere = false;
void NoteWriters(FileCall call, int64_t) {
    if (call == FileCall::Read) readingThread = GetCurrentThreadId();
    if (call == FileCall::Write && readingThread != 0 && GetCurrentThreadId() != readingThread) writtenElsewhere = true;
}

TEST_F(ReplaceFaultTest, EveryFailingCallKeepsTheOriginalOrCompletesAndIsToldTruly) {
    for (const ReplaceFixture& fixture : ReplaceFixtures()) {
        SCOPED_TRACE(fixture.name);
        readingThread = 0;
        writtenElsewhere = false;
        WatchFileCalls(NoteWriters);
        const std::vector<FileCall> clean = Replace(fixture.bytes, {});
        WatchFileCalls(nullptr);
        ASSERT_TRUE(StartsWith(Last(), L"替换完毕")) << Last();
        ASSERT_EQ(folder.Get(kFile), fixture.replaced);
        for (const FileCall call : {FileCall::Open, FileCall::Read, FileCall::Create, FileCall::Write, FileCall::Flush,
                                    FileCall::Close, FileCall::Replace, FileCall::Recycle})
            EXPECT_TRUE(Has(clean, call)) << FileCallName(call);
        if (fixture.bytes.size() > (size_t{1} << 20)) {
            EXPECT_GE(std::count(clean.begin(), clean.end(), FileCall::Write), 2);
            EXPECT_TRUE(writtenElsewhere) << "every write was made by the reading thread";
        }
        // Up to ReplaceFileW the original must come through whole; after it the new text is in place.
        // The reads and the writes (on the writing thread) all come before it, in every run.
        const size_t swap =
            static_cast<size_t>(std::find(clean.begin(), clean.end(), FileCall::Replace) - clean.begin()) + 1;

        // Nothing here tells the errors apart (the swap's own codes are below): each call fails with
        // one of them in turn.
        for (const NumberedCall& at : NumberedCalls(clean)) {
            const SystemError error = kErrors[(at.index - 1) % std::size(kErrors)];
            SCOPED_TRACE(Described(clean, at.index, error) + ", " + FileCallName(at.call) + " " +
                         std::to_string(at.nth));
            const std::vector<FileCall> made =
                Replace(fixture.bytes, {{.call = at.call, .nth = at.nth, .error = error}});
            ASSERT_GE(std::count(made.begin(), made.end(), at.call), at.nth);
            EXPECT_EQ(folder.Names(), std::set<std::wstring>{kFile});
            ASSERT_EQ(dialogs.messages.size(), 1u);
            if (at.index <= swap) {
                EXPECT_TRUE(folder.Get(kFile) == fixture.bytes) << L"the original changed";
                EXPECT_FALSE(StartsWith(Last(), L"替换完毕")) << Last();
                EXPECT_TRUE(Holds(Last(), L"文件保持原样") || StartsWith(Last(), L"无法读取此文件：")) << Last();
                // A write that fails, on the writing thread or not, is told as such, with the reason.
                if (at.call == FileCall::Write) {
                    EXPECT_TRUE(StartsWith(Last(), L"无法写入新的文本，文件保持原样：")) << Last();
                    EXPECT_TRUE(GivesAReason(Last(), L"\r\n")) << Last();
                }
            } else {
                EXPECT_TRUE(folder.Get(kFile) == fixture.replaced) << L"the new text is not in place";
                EXPECT_TRUE(StartsWith(Last(), L"替换完毕")) << Last();
                EXPECT_EQ(Holds(Last(), L"替换前的文件未能放入回收站，已被删除。"), at.call == FileCall::Recycle)
                    << Last();
            }
        }
    }
}

TEST_F(ReplaceFaultTest, ASwapStoppedHalfwayOrABackupThatStaysNeverLosesTheOriginal) {
    const std::string original = Gbk(L"风云再起\r\n");
    const std::string replaced = Gbk(L"雷电再起\r\n");
    const auto atSwap = [](SystemError error) {
        return FileFaultRule{.call = FileCall::Replace, .nth = 1, .error = error};
    };

    // The original already under the backup name when the new file could not take its place: it goes back.
    Replace(original, {atSwap(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)});
    EXPECT_TRUE(folder.Get(kFile) == original);
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{kFile});
    EXPECT_TRUE(StartsWith(Last(), L"无法写入新的文本，文件保持原样：")) << Last();

    // ... and when even that move fails, it stays whole under the backup name, which the answer gives.
    Replace(original, {atSwap(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), {FileCall::Move, 1, ERROR_ACCESS_DENIED}});
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{kBackup});
    EXPECT_TRUE(folder.Get(kBackup) == original);
    EXPECT_EQ(Last().find(L"替换未能完成。原文件完好，现在的名字是：" + folder.Wide(kBackup)), 0u)
        << Last();

    // The previous version can neither go to the Recycle Bin nor be deleted: the replace is done, and
    // the answer says where that version stayed.
    std::filesystem::remove(folder.Wide(kBackup));
    Replace(original, {{FileCall::Recycle, 1, ERROR_ACCESS_DENIED}, {FileCall::Delete, 1, ERROR_ACCESS_DENIED}});
    EXPECT_TRUE(folder.Get(kFile) == replaced);
    EXPECT_TRUE(folder.Get(kBackup) == original);
    EXPECT_TRUE(StartsWith(Last(), L"替换完毕")) << Last();
    EXPECT_TRUE(Holds(Last(), (L"替换前的文件未能放入回收站，仍保留在：" + folder.Wide(kBackup)).c_str()))
        << Last();
}

}  // namespace
