#include "app/ReplaceHandlers.h"

#include "app/AppState.h"
#include "app/ReplacePage.h"
#include "runtime/Replace.h"
#include "runtime/TextOps.h"
#include "toolkit/Dialogs.h"

namespace {

constexpr char kZeroBytesMessage[] =
    "此文件含有零字节（例如UTF-16编码的文本），替换后写回会截断并毁坏它，因此不能打开。";
constexpr char kUnreadableMessage[] = "无法读取此文件：";
constexpr char kNoFileMessage[] = "请先打开一个文本";
constexpr char kWriteFailedMessage[] = "无法写入文件（可能是只读文件或正被其他程序使用），文件保持原样：";

void ShowWorkingText(ReplacePage& page) { page.编辑框3.SetText(TextStart(replaceText, kShownTextLimit)); }

// The file name without its folder and its last extension; empty when it has no ".".
ByteText BaseName(const ByteText& name) {
    const ByteText fileName = TextRight(name, TruncToInt(static_cast<double>(TextLength(name) - FindTextReverse(name, "\\"))));
    return TextLeft(fileName, TruncToInt(static_cast<double>(FindTextReverse(fileName, ".") - 1)));
}

}  // namespace

void OnOpenTextClick(ReplacePage& page) {
    page.通用对话框1.SetFilter("文本文件|");
    if (!ShowOpenDialog(page.通用对话框1)) return;
    OpenFileToReplace(page, page.通用对话框1.FileName());
}

void OpenFileToReplace(ReplacePage& page, const ByteText& path) {
    const ByteText& name = path;

    // LoadTextFile lets the previous text go before it reads, so two large texts are never held.
    const TextFileStatus status = LoadTextFile(name, replaceText);
    if (status != TextFileStatus::Loaded) {
        // Nothing of the refused file is taken, and the previous file is let go too, so that the
        // next replace cannot write to a file the user did not mean.
        replaceFilePath = ByteText();
        page.标签3.SetCaption(ByteText());
        ShowWorkingText(page);
        ShowMessageBox(status == TextFileStatus::HoldsZeroBytes ? ByteText(kZeroBytesMessage)
                                                                : kUnreadableMessage + name,
                       BUTTONS_OK);
        return;
    }
    replaceFilePath = name;
    page.标签3.SetCaption(BaseName(name));
    ShowWorkingText(page);
}

void OnReplaceClick(ReplacePage& page) {
    if (replaceFilePath.empty()) {
        ShowMessageBox(kNoFileMessage, BUTTONS_OK);
        return;
    }
    const bool written = ReplaceInFile(replaceFilePath, replaceText, page.编辑框1.Text(), page.编辑框2.Text(),
                                       page.选择框1.Checked());
    ShowWorkingText(page);
    if (!written) ShowMessageBox(kWriteFailedMessage + replaceFilePath, BUTTONS_OK);
}
