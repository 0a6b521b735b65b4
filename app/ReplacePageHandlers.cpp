#include "app/ReplacePage.h"

#include "app/LeftoverQuestions.h"
#include "app/TextMessages.h"
#include "runtime/FileEncoding.h"
#include "runtime/Replace.h"
#include "runtime/WideText.h"
#include "toolkit/Dialogs.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kNotTextMessage[] = L"此文件含有零字节，不是文本文件，因此不能打开。";
constexpr wchar_t kUnreadableMessage[] = L"无法读取此文件：";
constexpr wchar_t kNoFileMessage[] = L"请先打开一个文本";
constexpr wchar_t kRefusedMessage[] = L"无法写入文件（可能是只读文件或正被其他程序使用），文件保持原样：";
constexpr wchar_t kBusyMessage[] = L"文件正被另一个程序修改，没有替换：";

// The file's name without its folder.
std::wstring FileName(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

// The file name without its folder and its last extension; empty when it has no ".".
std::wstring BaseName(const std::wstring& path) {
    const std::wstring fileName = FileName(path);
    const size_t dot = fileName.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : fileName.substr(0, dot);
}

// The system's reason, on a line of its own.
std::wstring Reason(SystemError error) { return L"\r\n" + ReasonText(error); }

// The reason, and the drive when it is the drive that went away.
std::wstring Reason(const std::wstring& path, SystemError error) {
    const std::wstring drive = DriveGoneNote(path, error);
    return Reason(error) + (drive.empty() ? L"" : L"\r\n" + drive);
}

void ShowFileStart(ReplacePage& page, const std::wstring& path) {
    const std::u16string start = path.empty() ? std::u16string() : FileTextStart(path, kShownTextLimit);
    page.编辑框3.SetText(Wide(start));
}

// "U+1F600" for a character's code point.
std::wstring CodePointName(char32_t c) {
    wchar_t name[16];
    swprintf(name, 16, L"U+%04X", static_cast<unsigned>(c));
    return name;
}

// A character that the file's encoding cannot hold is named in the message itself.
void ShowUnencodable(const ReplaceOutcome& outcome) {
    std::wstring character;
    if (outcome.unencodable >= 0x10000 && outcome.unencodable <= 0x10FFFF) {
        character += static_cast<wchar_t>(0xD800 + ((outcome.unencodable - 0x10000) >> 10));
        character += static_cast<wchar_t>(0xDC00 + ((outcome.unencodable - 0x10000) & 0x3FF));
    } else if (outcome.unencodable < 0xD800 || outcome.unencodable > 0xDFFF) {
        character += static_cast<wchar_t>(outcome.unencodable);
    }
    const std::wstring box = outcome.unencodableInFind ? L"欲寻找文本" : L"替换为文本";
    ShowMessageBox(
        box + L"中的字符“" + character + L"”（" + CodePointName(outcome.unencodable) + L"）无法用此文件的编码（" +
            EncodingText(outcome.encoding) + L"）表示，文件未改动。",
        BUTTONS_OK);
}

// Where the file's previous version is, when it did not go where the user wanted it.
std::wstring PreviousVersionNote(const ReplaceRequest& request, const ReplaceOutcome& outcome) {
    if (outcome.previousDeleted) return L"\r\n替换前的文件未能放入回收站，已被删除。";
    if (!outcome.movedTo.empty()) {
        const bool recycle = request.previousVersion == PreviousVersion::Recycled;
        return std::wstring(recycle ? L"\r\n替换前的文件未能放入回收站，仍保留在："
                                : L"\r\n替换前的文件未能删除，仍保留在：") +
               outcome.movedTo.wstring();
    }
    return std::wstring();
}

// The answer to a press of 开始替换.
void ShowAnswer(const ReplaceRequest& request, const ReplaceOutcome& outcome) {
    using Status = ReplaceOutcome::Status;
    const std::wstring path = request.path.wstring();
    switch (outcome.status) {
    case Status::Replaced:
        ShowMessageBox(L"替换完毕：" + FileName(path) + L"\r\n替换了" + NumberText(outcome.replacements) + L"处，删除了" +
                           NumberText(outcome.blankLinesRemoved) + L"个空行。" + PreviousVersionNote(request, outcome),
                       BUTTONS_OK);
        return;
    case Status::NothingChanged:
        if (request.find.empty() && !request.deleteBlankLines) {
            ShowMessageBox(L"欲寻找文本为空，也没有勾选删除空行，文件未改动：" + FileName(path), BUTTONS_OK);
        } else {
            ShowMessageBox(std::wstring(request.find.empty() ? L"" : L"没有找到欲寻找文本，") +
                               (request.deleteBlankLines ? L"没有空行可删除，" : L"") + L"文件未改动：" + FileName(path),
                           BUTTONS_OK);
        }
        return;
    case Status::Unreadable:
        ShowMessageBox(kUnreadableMessage + path + Reason(path, outcome.error), BUTTONS_OK);
        return;
    case Status::NotText:
        ShowMessageBox(kNotTextMessage, BUTTONS_OK);
        return;
    case Status::NotUtf8:  // asked about before the answer; a second time it cannot come
        return;
    case Status::Unencodable:
        ShowUnencodable(outcome);
        return;
    case Status::Refused:
        ShowMessageBox(kRefusedMessage + path, BUTTONS_OK);
        return;
    case Status::Busy:
        ShowMessageBox(kBusyMessage + path, BUTTONS_OK);
        return;
    case Status::WriteFailed:
        ShowMessageBox(L"无法写入新的文本，文件保持原样：" + path + Reason(path, outcome.error), BUTTONS_OK);
        return;
    case Status::OriginalMoved:
        ShowMessageBox(L"替换未能完成。原文件完好，现在的名字是：" + outcome.movedTo.wstring() + Reason(outcome.error),
                       BUTTONS_OK);
        return;
    case Status::Stopped:
        ShowMessageBox(L"替换已停止，文件保持原样：" + path, BUTTONS_OK);
        return;
    }
}

std::wstring ProgressMessage(const WorkProgress& progress) {
    return L"正在替换：" + MegabytesOf(progress.bytes) + L"/" + MegabytesOf(progress.totalBytes) + L" MB，按Esc停止";
}

}  // namespace

void ReplacePage::OpenFileToReplace(const std::wstring& path) {
    // Only the head is read: a large text opens at once (the replace reads it all anyway).
    const FileEncoding detected = DetectFileEncodingFromHead(path);
    if (detected.status != FileEncoding::Status::Text && detected.status != FileEncoding::Status::Undecided) {
        // Nothing of the refused file is taken, and the previous file is let go too, so that the
        // next replace cannot write to a file the user did not mean.
        openedPath = std::wstring();
        标签3.SetCaption(std::wstring());
        编辑框3.SetText(std::wstring());
        const bool notText = detected.status == FileEncoding::Status::NotText;
        ShowMessageBox(notText ? std::wstring(kNotTextMessage) : kUnreadableMessage + path + Reason(detected.error),
                       BUTTONS_OK);
        return;
    }
    // An earlier replace of this file that was cut off (the program ended, the power went) is told
    // about before anything else; a backup opened in its original's absence can take its name back.
    const std::wstring opened = OfferLeftovers(FindReplaceLeftovers(path), L"\r\n").value_or(path);
    openedPath = opened;
    标签3.SetCaption(BaseName(opened));
    ShowFileStart(*this, opened);
}

void ReplacePage::OnOpenTextClick() {
    通用对话框1.SetFilter(L"文本文件|");
    if (!ShowOpenDialog(通用对话框1)) return;
    OpenFileToReplace(通用对话框1.FileName());
}

namespace {

// Runs the request in the page job, the window painting and answering meanwhile.
void StartReplace(ReplacePage& page, const ReplaceRequest& request) {
    auto outcome = std::make_shared<ReplaceOutcome>();
    page.job.Run({
        .work =
            [request, outcome](WorkContext& context) {
                *outcome = ReplaceInFile(request, [&context](int64_t done, int64_t total) {
                    context.Report({.bytes = done, .totalBytes = total});
                    return !context.StopRequested();
                });
            },
        .describe = ProgressMessage,
        .finished =
            [&page, request, outcome](bool closing) {
                if (outcome->status == ReplaceOutcome::Status::NotUtf8 && !closing) {
                    // Read as UTF-8 the file would be changed in some places and garbled in others:
                    // the user decides how it is read, knowing where it stops being UTF-8.
                    const int32_t answer = ShowMessageBox(
                        MixedEncodingQuestion(request.path.wstring(), outcome->validBytes, L"替换"), BUTTONS_YES_NO_CANCEL);
                    if (answer == ANSWER_YES || answer == ANSWER_NO) {
                        ReplaceRequest chosen = request;
                        chosen.encoding = answer == ANSWER_YES ? TextEncoding::Utf8 : TextEncoding::Gbk;
                        StartReplace(page, chosen);
                    }
                    return;
                }
                ShowFileStart(page, request.path);
                ShowAnswer(request, *outcome);
            },
    });
}

}  // namespace

void ReplacePage::OnReplaceClick() {
    if (openedPath.empty()) {
        ShowMessageBox(kNoFileMessage, BUTTONS_OK);
        return;
    }
    OfferLeftovers(FindReplaceLeftovers(openedPath), L"\r\n");
    StartReplace(*this, {
                           .path = openedPath,
                           .find = Utf16(编辑框1.Text()),
                           .with = Utf16(编辑框2.Text()),
                           .deleteBlankLines = 选择框1.Checked(),
                           .previousVersion = context.Settings().recycleBeforeReplace ? PreviousVersion::Recycled
                                                                            : PreviousVersion::Deleted,
                       });
}

bool ReplacePage::ReplaceRunning() const { return job.Running(); }

void ReplacePage::StopReplace(std::function<void()> then) { job.Stop(std::move(then)); }
