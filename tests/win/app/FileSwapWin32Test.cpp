// Swapping a rewritten file in on Windows: ReplaceFileW's failures keep the original where it was,
// and the previous version of a replaced file goes to the Recycle Bin (Wine keeps it in the XDG trash).
#include "runtime/FileSwap.h"
#include "tests/win/app/SplitReplaceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

// Each test gets its own TestFolder member, built before the test body runs and destroyed after
// it, so no files carry over from one test to the next.
class FileSwapTest : public ::testing::Test {
protected:
    TestFolder folder;
};

TEST_F(FileSwapTest, WhatCannotBeReplacedNowIsToldBeforehand) {
    folder.Put(L"ro.txt", "x");
    folder.MakeReadOnly(L"ro.txt");
    folder.Put(L"held.txt", "x");
    folder.Put(L"free.txt", "x");
    // The handle is opened with FILE_SHARE_READ only, so any later opener that asks for write or
    // delete access conflicts with it; that conflict is the sharing violation expected for
    // held.txt.
    HANDLE other = CreateFileW(folder.Wide(L"held.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    // Each refusal pairs a path with the error CanReplaceFile must report: a read-only file and
    // the folder itself give access denied, the held file gives a sharing violation, and a name
    // with nothing behind it gives file not found.
    const std::pair<std::wstring, SystemError> refused[] = {
        {folder.Wide(L"ro.txt"), ERROR_ACCESS_DENIED},
        {folder.Wide(), ERROR_ACCESS_DENIED},
        {folder.Wide(L"held.txt"), ERROR_SHARING_VIOLATION},
        {folder.Wide(L"missing.txt"), ERROR_FILE_NOT_FOUND},
    };
    for (const auto& [path, expected] : refused) {
        SystemError error = 0;
        EXPECT_FALSE(CanReplaceFile(path, &error)) << path;
        EXPECT_EQ(error, expected) << path;
    }
    // The handle is closed only after the loop, so held.txt stays held while every case is
    // checked.
    CloseHandle(other);
    SystemError error = 0;
    EXPECT_TRUE(CanReplaceFile(folder.Wide(L"free.txt"), &error));
    // CanReplaceFile only probes the file: free.txt still holds its "x" afterwards.
    EXPECT_EQ(folder.Get(L"free.txt"), "x");
}

TEST_F(FileSwapTest, AFailedSwapLeavesTheOriginalWholeUnderItsName) {
    folder.Put(L"a.txt", "original");
    folder.Put(L"a.txt.1.tmp", "new");
    // Held without letting others delete or rename it: ReplaceFileW cannot move it aside.
    HANDLE other = CreateFileW(folder.Wide(L"a.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const FileSwap swap = SwapInReplacement(folder.Wide(L"a.txt"), folder.Wide(L"a.txt.1.tmp"));
    CloseHandle(other);
    EXPECT_EQ(swap.status, FileSwap::Status::OriginalKept);
    EXPECT_NE(swap.error, 0u);
    EXPECT_EQ(folder.Get(L"a.txt"), "original");
    // Only a.txt is left, so the replacement file a.txt.1.tmp is gone too rather than kept beside
    // it.
    EXPECT_EQ(folder.Names(), std::set<std::wstring>{L"a.txt"});
}

TEST_F(FileSwapTest, ThePreviousVersionGoesToTheRecycleBinOrIsDeletedAsAsked) {
    // Wine's Recycle Bin is the XDG trash of the user running it, reached through drive Z:.
    const std::optional<std::filesystem::path> trash = WineTrash();
    for (const PreviousVersion previous : {PreviousVersion::Recycled, PreviousVersion::Deleted}) {
        // The process id, tick count and mode number keep this name apart from other runs and from
        // the other mode. The stem drops the four characters of ".txt", so "回收-12-345-0.txt"
        // becomes "回收-12-345-0".
        const std::wstring name = L"回收-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(static_cast<int>(previous)) +
                                  L".txt";
        const std::wstring stem = name.substr(0, name.size() - 4);
        folder.Put(name, "previous");
        folder.Put(name + L".1.tmp", "new");
        const FileSwap swap = SwapInReplacement(folder.Wide(name), folder.Wide(name + L".1.tmp"), previous);
        EXPECT_EQ(swap.status, FileSwap::Status::Replaced);
        EXPECT_EQ(folder.Get(name), "new");
        EXPECT_EQ(folder.Names(), std::set<std::wstring>{name});
        DeleteFileW(folder.Wide(name).c_str());

        // GTEST_SKIP returns from the whole test body, so outside Wine only the first mode
        // (Recycled) is swapped.
        if (!trash) GTEST_SKIP() << L"the Recycle Bin is looked into only under Wine";
        const std::filesystem::path trashed = *trash / L"files" / (stem + L"（替换前）.txt");
        if (previous == PreviousVersion::Recycled) {
            std::ifstream in(trashed, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous") << trashed.string();
        } else {
            EXPECT_FALSE(std::filesystem::exists(trashed)) << trashed.string();
        }
        std::error_code ignored;
        // The error_code overloads make a missing trash entry a quiet no-op instead of an
        // exception. The info entry is the trashed file's name plus ".trashinfo", as the XDG trash
        // layout keeps it.
        std::filesystem::remove(trashed, ignored);
        std::filesystem::remove(*trash / L"info" / (trashed.filename().wstring() + L".trashinfo"), ignored);
    }
}

}  // namespace
