// A replace or a split ended by TerminateProcess at many moments: before a file call chosen from
// those the work makes (the first read, the creation of the new file, writes, the flush, the moment
// before ReplaceFileW, the recycle, the renames of pieces), and after random times. After each kill
// the files are compared byte for byte with the original and with the complete result, worked out
// here from the text itself: the file is one or the other, never a mixture, never empty; when the
// kill fell inside the swap the original is whole under its backup name. A split leaves whole pieces
// only, each the new one or the one an earlier split left, the new ones from the first on.
//
// TARNEL_KILL_SOAK_SECONDS=s makes KillSoak run random works on random texts, killed at random calls
// and times, until s seconds are up (scripts/soak); otherwise it is skipped.
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The process of this program as the work to kill.
class Child {
public:
    // Starts the work; killAt > 0 stops it before that file call, where it waits to be ended.
    Child(const std::wstring& arguments, int64_t killAt, const std::wstring& record) {
        static int serial = 0;
        const std::wstring eventName =
            L"TarnelKillPoint-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        event_ = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
        SetEnvironmentVariableW(L"TARNEL_KILL_AT", std::to_wstring(killAt).c_str());
        SetEnvironmentVariableW(L"TARNEL_KILL_EVENT", eventName.c_str());
        SetEnvironmentVariableW(L"TARNEL_KILL_RECORD", record.empty() ? nullptr : record.c_str());
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --kill-child " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ =
            CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
    }
    ~Child() {
        if (started_) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, INFINITE);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        CloseHandle(event_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return started_; }

    // Waits for the kill point (then ends the process: true) or the end of the work (false).
    bool KillAtPoint() {
        const HANDLE both[] = {event_, process_.hProcess};
        if (WaitForMultipleObjects(2, both, FALSE, 120000) != WAIT_OBJECT_0) return false;
        return End();
    }
    // Ends the process after ms milliseconds, unless the work ended before: whether it was killed.
    bool KillAfter(DWORD ms) {
        if (WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0) return false;
        return End();
    }
    DWORD Wait() {
        WaitForSingleObject(process_.hProcess, 120000);
        DWORD code = 999;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

private:
    bool End() {
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, INFINITE);
        return true;
    }

    HANDLE event_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

std::string Utf8Bytes(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

enum class Encoding { Gbk, Utf8, Utf16 };

std::string Encoded(const std::wstring& text, Encoding encoding) {
    switch (encoding) {
    case Encoding::Gbk:
        return GbkBytes(text);
    case Encoding::Utf8:
        return Utf8Bytes(text);
    case Encoding::Utf16:
        return Utf16LeWithBom(text);
    }
    return {};
}

const wchar_t* EncodingName(Encoding encoding) {
    return encoding == Encoding::Gbk ? L"GBK" : encoding == Encoding::Utf8 ? L"UTF-8" : L"UTF-16";
}

constexpr wchar_t kFind[] = L"分久必合";
constexpr wchar_t kWith[] = L"分久必合（注）";

// A novel's lines, some of them blank ("" or full-width spaces), and what a replace of kFind by kWith
// makes of them, with and without the blank lines: built line by line, so that which lines are blank
// is known without reading the text.
struct ReplaceTexts {
    std::wstring original, replaced, replacedWithoutBlanks;
};

ReplaceTexts MakeReplaceTexts(std::mt19937& random, int lines) {
    static const wchar_t* const kLines[] = {L"天下大势，分久必合，合久必分。",
                                            L"第一回　宴桃园豪杰三结义",
                                            L"话说天下大势，分久必合。",
                                            L"　　却说张飞拍马赶到关下。",
                                            L"",
                                            L"　　"};
    ReplaceTexts texts;
    std::uniform_int_distribution<int> pick(0, 5);
    for (int i = 0; i < lines; ++i) {
        const std::wstring line = kLines[i == 0 ? 0 : pick(random)];
        std::wstring replaced = line;
        for (size_t at = replaced.find(kFind); at != std::wstring::npos;
             at = replaced.find(kFind, at + std::wstring(kWith).size()))
            replaced.replace(at, std::wstring(kFind).size(), kWith);
        texts.original += line + L"\r\n";
        texts.replaced += replaced + L"\r\n";
        if (line.find_first_not_of(L"　") != std::wstring::npos) texts.replacedWithoutBlanks += replaced + L"\r\n";
    }
    return texts;
}

constexpr wchar_t kTarget[] = L"杀进程替换.txt";
constexpr wchar_t kBackup[] = L"杀进程替换（替换前）.txt";

// What the folder holds after a replace was killed.
enum class ReplaceEnd { Original, Result, OriginalUnderBackupName };

// Checks the folder after a killed replace; the failure names what is wrong.
testing::AssertionResult CheckReplace(const TestFolder& folder, const std::string& original, const std::string& result,
                                      ReplaceEnd* end) {
    for (const std::wstring& name : folder.Names()) {
        if (name == kTarget) continue;
        if (name == kBackup) {
            if (folder.Get(name) != original) return testing::AssertionFailure() << "the backup is not the original";
            continue;
        }
        // The new file of the unfinished replace: the target's name, a number, ".tmp".
        const std::wstring prefix = std::wstring(kTarget) + L".";
        if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size() + 4 && name.ends_with(L".tmp")) continue;
        return testing::AssertionFailure() << "a file the replace does not make: " << testing::PrintToString(name);
    }
    if (!folder.Has(kTarget)) {
        if (!folder.Has(kBackup)) return testing::AssertionFailure() << "the file is lost";
        *end = ReplaceEnd::OriginalUnderBackupName;
        return testing::AssertionSuccess();
    }
    const std::string now = folder.Get(kTarget);
    if (now == original) {
        *end = ReplaceEnd::Original;
    } else if (now == result) {
        *end = ReplaceEnd::Result;
    } else {
        return testing::AssertionFailure()
               << "the file is neither the original nor the result (" << now.size() << " bytes; original "
               << original.size() << ", result " << result.size() << ")";
    }
    return testing::AssertionSuccess();
}

// The folder emptied, and the Recycle Bin of what the replaces put there.
void Clear(const TestFolder& folder) {
    std::error_code ignored;
    for (const std::wstring& name : folder.Names()) std::filesystem::remove_all(folder.Wide(name), ignored);
    TakeOutOfTrash(L"杀进程替换");
}

std::vector<std::string> ReadLines(const std::wstring& path) {
    std::ifstream in{std::filesystem::path(path)};
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The calls before which the work is stopped: the first call, the first and the last of each kind
// other than reading and writing (opening, creating, flushing, closing, renaming, ReplaceFileW, the
// recycle, deleting), and the first, middle and last write.
std::vector<int64_t> KillPoints(const std::vector<std::string>& calls) {
    std::vector<int64_t> points{1};
    std::vector<int64_t> writes;
    std::map<std::string, std::pair<int64_t, int64_t>> firstAndLast;
    for (size_t i = 0; i < calls.size(); ++i) {
        const int64_t n = static_cast<int64_t>(i) + 1;
        if (calls[i] == "write") writes.push_back(n);
        if (calls[i] == "read" || calls[i] == "write") continue;
        auto [at, fresh] = firstAndLast.try_emplace(calls[i], n, n);
        if (!fresh) at->second.second = n;
    }
    for (const auto& [kind, at] : firstAndLast) {
        points.push_back(at.first);
        points.push_back(at.second);
    }
    if (!writes.empty()) {
        points.push_back(writes.front());
        points.push_back(writes[writes.size() / 2]);
        points.push_back(writes.back());
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// How the runs ended: before the work was done (the original; or the pieces so far, whole), with the
// whole result, or with the original whole under its backup name.
struct Tally {
    int kills = 0;
    int original = 0, result = 0, underBackup = 0;
    std::string Line() const {
        std::ostringstream line;
        line << kills << " kills survived; the work left undone " << original << " times, done " << result
             << " times, the original under its backup name " << underBackup << " times";
        return line.str();
    }
};

class KillReplace {
public:
    KillReplace(const TestFolder& folder, Encoding encoding, bool deleteBlanks, const ReplaceTexts& texts)
        : folder_(folder),
          original_(Encoded(texts.original, encoding)),
          result_(Encoded(deleteBlanks ? texts.replacedWithoutBlanks : texts.replaced, encoding)),
          arguments_(L"replace " + Quoted(folder.Wide(kTarget)) + L" " + Quoted(kFind) + L" " + Quoted(kWith) +
                     (deleteBlanks ? L" 1" : L" 0")) {}

    // The calls an unkilled run makes, after checking that it gives the result.
    std::vector<std::string> Calls() {
        Clear(folder_);
        folder_.Put(kTarget, original_);
        const std::wstring record = folder_.Wide(L"..") + L"\\杀进程记录.txt";
        {
            Child child(arguments_, 0, record);
            EXPECT_TRUE(child.Started());
            EXPECT_EQ(child.Wait(), 0u);
        }
        EXPECT_TRUE(folder_.Get(kTarget) == result_) << "an unkilled replace did not give the result";
        std::vector<std::string> calls = ReadLines(record);
        DeleteFileW(record.c_str());
        return calls;
    }

    // One run killed at a call (when > 0) or after ms milliseconds; the folder checked.
    testing::AssertionResult Kill(int64_t at, DWORD ms, Tally& tally) {
        Clear(folder_);
        folder_.Put(kTarget, original_);
        Child child(arguments_, at, L"");
        if (!child.Started()) return testing::AssertionFailure() << "the work did not start";
        const bool killed = at > 0 ? child.KillAtPoint() : child.KillAfter(ms);
        if (killed) ++tally.kills;
        ReplaceEnd end{};
        testing::AssertionResult checked = CheckReplace(folder_, original_, result_, &end);
        if (!checked) return checked;
        ++(end == ReplaceEnd::Original ? tally.original : end == ReplaceEnd::Result ? tally.result : tally.underBackup);
        return testing::AssertionSuccess();
    }

private:
    const TestFolder& folder_;
    std::string original_, result_;
    std::wstring arguments_;
};

// A split into pieces whose cuts are known without the program: every character takes two bytes,
// so each piece is the next pieceBytes bytes, its byte-order mark included. The output folder holds
// the pieces of an earlier split of another text under the same names.
class KillSplit {
public:
    KillSplit(const TestFolder& folder, Encoding encoding, int lines, int64_t pieceBytes)
        : folder_(folder), pieceBytes_(pieceBytes) {
        std::wstring text, old;
        for (int i = 0; i < lines; ++i) {
            text += L"天下大势，分久必合。\r\n";
            old += L"旧的分割，旧的文本。\r\n";
        }
        source_ = Encoded(text, encoding);
        newPieces_ = Pieces(source_, encoding == Encoding::Utf16 ? "\xFF\xFE" : "");
        oldPieces_ = Pieces(Encoded(old, encoding), encoding == Encoding::Utf16 ? "\xFF\xFE" : "");
        arguments_ = L"split " + Quoted(folder.Wide(L"长篇.txt")) + L" " + Quoted(folder.Wide(L"分割")) + L" 长篇 " +
                     std::to_wstring(pieceBytes);
    }

    void Prepare() {
        Clear(folder_);
        folder_.Put(L"长篇.txt", source_);
        std::filesystem::create_directories(folder_.Wide(L"分割"));
        for (size_t i = 0; i < oldPieces_.size(); ++i) PutPiece(PieceName(i), oldPieces_[i]);
    }

    std::vector<std::string> Calls() {
        Prepare();
        const std::wstring record = folder_.Wide(L"..") + L"\\杀进程记录.txt";
        {
            Child child(arguments_, 0, record);
            EXPECT_TRUE(child.Started());
            EXPECT_EQ(child.Wait(), 0u);
        }
        for (size_t i = 0; i < newPieces_.size(); ++i)
            EXPECT_TRUE(GetPiece(PieceName(i)) == newPieces_[i]) << "piece " << i + 1 << " of an unkilled split";
        std::vector<std::string> calls = ReadLines(record);
        DeleteFileW(record.c_str());
        return calls;
    }

    testing::AssertionResult Kill(int64_t at, DWORD ms, Tally& tally) {
        Prepare();
        Child child(arguments_, at, L"");
        if (!child.Started()) return testing::AssertionFailure() << "the work did not start";
        const bool killed = at > 0 ? child.KillAtPoint() : child.KillAfter(ms);
        if (killed) ++tally.kills;
        if (folder_.Get(L"长篇.txt") != source_) return testing::AssertionFailure() << "the source changed";
        size_t pieces = 0;
        std::vector<bool> isNew(newPieces_.size());
        int temporary = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Wide(L"分割"))) {
            const std::wstring name = entry.path().filename().wstring();
            if (name.ends_with(L".txt.tmp")) {
                ++temporary;
                continue;
            }
            size_t i = 0;
            while (i < std::max(newPieces_.size(), oldPieces_.size()) && PieceName(i) != name) ++i;
            const std::string now = GetPiece(name);
            ++pieces;
            if (i < newPieces_.size() && now == newPieces_[i]) {
                isNew[i] = true;
            } else if (i >= oldPieces_.size() || now != oldPieces_[i]) {
                return testing::AssertionFailure()
                       << "a piece that is neither whole nor the earlier one: " << testing::PrintToString(name) << ", "
                       << now.size() << " bytes";
            }
        }
        // The new pieces are written in order: those there are the first ones.
        const size_t newOnes = static_cast<size_t>(std::find(isNew.begin(), isNew.end(), false) - isNew.begin());
        if (std::find(isNew.begin() + static_cast<std::ptrdiff_t>(newOnes), isNew.end(), true) != isNew.end())
            return testing::AssertionFailure() << "a new piece without those before it";
        if (temporary > 1) return testing::AssertionFailure() << temporary << " temporary pieces";
        // The earlier split has as many pieces: each name holds the one or the other, none is missing.
        if (pieces != oldPieces_.size())
            return testing::AssertionFailure() << pieces << " pieces of " << oldPieces_.size();
        ++(newOnes == newPieces_.size() ? tally.result : tally.original);
        return testing::AssertionSuccess();
    }

private:
    std::vector<std::string> Pieces(const std::string& bytes, const std::string& bom) const {
        const std::string body = bytes.substr(bom.size());
        const size_t each = static_cast<size_t>(pieceBytes_) - bom.size();
        std::vector<std::string> pieces;
        for (size_t at = 0; at < body.size(); at += each) pieces.push_back(bom + body.substr(at, each));
        return pieces;
    }
    static std::wstring PieceName(size_t i) {
        wchar_t name[32];
        swprintf(name, 32, L"长篇_%02u.txt", static_cast<unsigned>(i + 1));
        return name;
    }
    void PutPiece(const std::wstring& name, const std::string& bytes) const {
        std::ofstream(std::filesystem::path(folder_.Wide(L"分割")) / name, std::ios::binary) << bytes;
    }
    std::string GetPiece(const std::wstring& name) const {
        std::ifstream in(std::filesystem::path(folder_.Wide(L"分割")) / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    const TestFolder& folder_;
    int64_t pieceBytes_;
    std::string source_;
    std::vector<std::string> newPieces_, oldPieces_;
    std::wstring arguments_;
};

const Encoding kEncodings[] = {Encoding::Gbk, Encoding::Utf8, Encoding::Utf16};

// Each replace (three encodings, with and without deleting blank lines) killed before each chosen call.
TEST(KillTest, AReplaceKilledAtAnyStepLeavesTheOriginalOrTheWholeResult) {
    TestFolder folder;
    std::mt19937 random(29);
    // Some 1.5 MB in GBK, 2.4 MB in UTF-16: the text is read and written in more than one block.
    const ReplaceTexts texts = MakeReplaceTexts(random, 60000);
    Tally tally;
    for (const Encoding encoding : kEncodings) {
        for (const bool deleteBlanks : {false, true}) {
            SCOPED_TRACE(testing::Message() << EncodingName(encoding) << (deleteBlanks ? " deleting blank lines" : ""));
            KillReplace work(folder, encoding, deleteBlanks, texts);
            const std::vector<std::string> calls = work.Calls();
            ASSERT_FALSE(calls.empty());
            for (const int64_t at : KillPoints(calls))
                EXPECT_TRUE(work.Kill(at, 0, tally)) << "killed before call " << at << " (" << calls[at - 1] << ")";
        }
    }
    Clear(folder);
    std::printf("replace: %s\n", tally.Line().c_str());
    EXPECT_GT(tally.original, 0);
    EXPECT_GT(tally.result, 0);
}

TEST(KillTest, ASplitKilledAtAnyStepLeavesWholePiecesOnly) {
    TestFolder folder;
    Tally tally;
    for (const Encoding encoding : {Encoding::Gbk, Encoding::Utf16}) {
        SCOPED_TRACE(EncodingName(encoding));
        // 22 bytes a line in GBK, 24 in UTF-16: five or six pieces of 16 KB, as many as the earlier split's.
        KillSplit work(folder, encoding, 3600, 16384);
        const std::vector<std::string> calls = work.Calls();
        ASSERT_FALSE(calls.empty());
        for (const int64_t at : KillPoints(calls))
            EXPECT_TRUE(work.Kill(at, 0, tally)) << "killed before call " << at << " (" << calls[at - 1] << ")";
    }
    Clear(folder);
    std::printf("split: %s\n", tally.Line().c_str());
}

// Random works on random texts, killed at random calls and after random times, until the time is up.
TEST(KillSoak, RandomKillsUntilTheTimeIsUp) {
    const char* seconds = std::getenv("TARNEL_KILL_SOAK_SECONDS");
    if (!seconds) GTEST_SKIP() << "TARNEL_KILL_SOAK_SECONDS is not set";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    std::mt19937 random(static_cast<unsigned>(GetTickCount()));
    TestFolder folder;
    Tally tally;
    int rounds = 0;
    // One run unkilled, to learn its calls and its time; one killed at a random call or time within it.
    const auto killSomewhere = [&](auto& work, const std::wstring& what) {
        const auto started = std::chrono::steady_clock::now();
        const std::vector<std::string> calls = work.Calls();
        const auto took = std::chrono::steady_clock::now() - started;
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
        const bool timed = random() % 2 == 0;
        const int64_t at = timed ? 0 : 1 + static_cast<int64_t>(random() % (calls.size() + 1));
        const DWORD after = static_cast<DWORD>(random() % (ms + 1));
        EXPECT_TRUE(work.Kill(at, after, tally))
            << what << (timed ? L", after " + std::to_wstring(after) + L" ms" : L", at call " + std::to_wstring(at));
    };
    while (std::chrono::steady_clock::now() < until && !testing::Test::HasFailure()) {
        const Encoding encoding = kEncodings[random() % 3];
        if (random() % 3 != 0) {
            const bool deleteBlanks = random() % 2 == 0;
            const ReplaceTexts texts = MakeReplaceTexts(random, 1000 + static_cast<int>(random() % 60000));
            KillReplace work(folder, encoding, deleteBlanks, texts);
            killSomewhere(work,
                          std::wstring(L"replace ") + EncodingName(encoding) + (deleteBlanks ? L" 删除空行" : L""));
        } else {
            // A split's pieces are worked out here for texts of two-byte characters only.
            const Encoding splitEncoding = encoding == Encoding::Utf8 ? Encoding::Gbk : encoding;
            KillSplit work(folder, splitEncoding, 200 + static_cast<int>(random() % 5000), 2048 * (1 + random() % 8));
            killSomewhere(work, std::wstring(L"split ") + EncodingName(splitEncoding));
        }
        ++rounds;
    }
    Clear(folder);
    std::printf("soak: %d rounds, %s\n", rounds, tally.Line().c_str());
}

}  // namespace
