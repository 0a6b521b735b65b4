#include "app/SplitHandlers.h"

#include "app/AppState.h"
#include "app/SplitPage.h"
#include "runtime/FileOps.h"
#include "runtime/Split.h"
#include "runtime/TextOps.h"
#include "toolkit/Dialogs.h"

#include <string>

void OnOpenPathClick(SplitPage& page) {
    // A cancelled dialog changes nothing: not the chosen file, its text, nor the boxes.
    if (!ShowOpenDialog(page.通用对话框1)) return;
    ChooseFileToSplit(page, page.通用对话框1.FileName());
}

void ChooseFileToSplit(SplitPage& page, const ByteText& path) {
    const ByteText& name = path;

    // The old text goes first, so that two large texts are never held at once.
    std::string().swap(splitText.str());
    // The file is only read, with others free to read and write it meanwhile (a read-only file or
    // one another program holds open can be split), and closed as soon as its text is in. The
    // number stays in splitFileNumber as the sign that a file was chosen.
    splitFileNumber = OpenFileNumber(name);
    page.打开路径编辑框.SetText(name);
    splitText = ReadTextFromFile(splitFileNumber);
    CloseFileNumber(splitFileNumber);

    const int64_t lastSeparator = FindTextReverse(name, "\\");
    page.保存路径编辑框.SetText(TextLeft(name, lastSeparator));
    const ByteText fileName = TextRight(name, TruncToInt(static_cast<double>(TextLength(name) - lastSeparator)));
    page.命名编辑框.SetText(TextLeft(fileName, TruncToInt(static_cast<double>(FindTextReverse(fileName, ".") - 1))));
}

void OnSavePathClick(SplitPage& page) { page.保存路径编辑框.SetText(BrowseForFolder("保存路径")); }

void OnSplitClick(SplitPage& page) {
    if (splitFileNumber == 0) {
        ShowMessageBox("请选择一个文本来分割", BUTTONS_OK);
        return;
    }
    const ByteText folder = page.保存路径编辑框.Text();
    if (folder.empty()) {
        ShowMessageBox("请选择保存路径", BUTTONS_OK);
        return;
    }
    const auto plan = PlanSplit(ToNumber(page.分割长度编辑框.Text()), TextLength(splitText));
    if (!plan) {
        ShowMessageBox("请输入分割长度", BUTTONS_OK);
        return;
    }
    if (ShowMessageBox("此次分割成" + ToText(plan->count) + "个文本", BUTTONS_OK_CANCEL) == ANSWER_CANCEL) return;

    const SplitOutcome outcome = WritePieces(splitText, folder, page.命名编辑框.Text(), *plan);
    if (outcome.failedCount == 0) {
        ShowMessageBox("分割完毕", BUTTONS_OK);
    } else {
        ShowMessageBox("分割完毕，但有" + ToText(outcome.failedCount) + "个文本未能写入，第一个是：" +
                           outcome.firstFailedPath,
                       BUTTONS_OK);
    }
}
