/*
 * Deals with leftovers in two rounds. First, each backup whose file is missing is offered its name
 * back, until one is restored. Then everything not restored is listed in one yes/no question and,
 * on yes, sent to the Recycle Bin. Files that could not be recycled are counted, and the first of
 * them is named.
 */
#include "app/LeftoverQuestions.h"

#include "app/TextMessages.h"
#include "runtime/OldPiecesWin32.h"
#include "toolkit/Dialogs.h"

#include <filesystem>

namespace {

// The leftovers named in one question at most; the count says how many there are.
constexpr size_t kNamed = 5;

const wchar_t* WhatItIs(const Leftover& leftover) {
    switch (leftover.kind) {
    case Leftover::Kind::Replacement:
        return L"未完成的替换写出的新文本";
    case Leftover::Kind::Backup:
        return L"替换前的原文件";
    case Leftover::Kind::Piece:
        return L"未写完的分割文本";
    }
    // Reached only for a kind outside the three cases; the list line then shows empty parentheses.
    return L"";
}

// Offers the backup its file's name back; true when it has it now.
bool OfferRestore(const Leftover& backup, const std::wstring& br) {
    const std::wstring question = L"上次替换没有完成：原文件不见了，替换前的原文件还在：" + br + backup.path.wstring() +
                                  br + L"要把它改回原来的名字吗？" + br + backup.madeFor.wstring() + br +
                                  L"选“否”则保留原样。";
    if (ShowMessageBox(question, BUTTONS_YES_NO) != ANSWER_YES) return false;
    SystemError error = 0;
    // On failure, ReasonText turns the error code that RestoreBackup filled in into words.
    if (RestoreBackup(backup, &error)) return true;
    ShowMessageBox(
        L"无法改回原来的名字，文件保留原样：" + br + backup.path.wstring() + br + L"原因：" + ReasonText(error),
        BUTTONS_OK);
    return false;
}

}  // namespace

std::optional<std::wstring> OfferLeftovers(const std::vector<Leftover>& leftovers, const wchar_t* lineBreak) {
    const std::wstring br = lineBreak;
    std::optional<std::wstring> restored;
    std::vector<const Leftover*> rest;
    for (const Leftover& leftover : leftovers) {
        // Only one backup is ever restored: once restored is set, later backups with missing files
        // are listed with the rest. A declined or failed restore also leaves that backup in the
        // list, and the next such backup is still offered.
        if (leftover.kind == Leftover::Kind::Backup && !leftover.madeForExists && !restored &&
            OfferRestore(leftover, br)) {
            restored = leftover.madeFor.wstring();
            continue;
        }
        rest.push_back(&leftover);
    }
    if (rest.empty()) return restored;

    std::wstring question =
        L"上次替换或分割没有完成，留下了" + NumberText(static_cast<int64_t>(rest.size())) + L"个文件：";
    // At most kNamed paths are named: with seven leftovers the question counts 7, names five and
    // ends with an ellipsis line.
    for (size_t i = 0; i < rest.size() && i < kNamed; ++i)
        question += br + rest[i]->path.wstring() + L"（" + WhatItIs(*rest[i]) + L"）";
    if (rest.size() > kNamed) question += br + L"……";
    question += br + L"要把它们放入回收站吗？选“否”则保留原样。";
    if (ShowMessageBox(question, BUTTONS_YES_NO) != ANSWER_YES) return restored;

    std::vector<std::filesystem::path> paths;
    for (const Leftover* leftover : rest) paths.push_back(leftover->path);
    const PieceRecycling recycling = RecycleOldPieces(paths);
    if (!recycling.left.empty()) {
        ShowMessageBox(L"有" + NumberText(static_cast<int64_t>(recycling.left.size())) +
                           L"个文件未能放入回收站，仍在原处，第一个是：" + br + recycling.left.front().wstring(),
                       BUTTONS_OK);
    }
    return restored;
}
