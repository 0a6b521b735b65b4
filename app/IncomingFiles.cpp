#include "app/IncomingFiles.h"

#include "app/ReplacePage.h"
#include "app/SkinPage.h"
#include "app/SplitPage.h"
#include "app/TextMessages.h"
#include "runtime/StreamFile.h"
#include "toolkit/Dialogs.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kNoSuchFile[] = L"没有这个文件，程序没有打开任何文件：";
constexpr wchar_t kOneFileOnly[] = L"命令行只能给出一个文件（带空格的路径请加引号），程序没有打开任何文件。给出的参数有";
constexpr wchar_t kFirstOfSeveral[] = L"一次只能打开一个文件，已打开拖入的第一个：";
constexpr wchar_t kFolderNotFile[] = L"这是一个文件夹，请拖入一个文件：";

enum class PathKind { Missing, File, Folder };

PathKind KindOf(const std::wstring& path) {
    if (!PathExists(path)) return PathKind::Missing;
    return IsFolder(path) ? PathKind::Folder : PathKind::File;
}

// The arguments after the program's name, split as Windows splits every program's command line.
std::vector<std::wstring> Arguments(const wchar_t* commandLine) {
    std::vector<std::wstring> arguments;
    int count = 0;
    if (LPWSTR* argv = CommandLineToArgvW(commandLine, &count)) {
        for (int i = 1; i < count; ++i) arguments.emplace_back(argv[i]);
        LocalFree(argv);
    }
    return arguments;
}

bool Shown(const Window& page) { return page.Handle() && IsWindowVisible(page.Handle()); }

}  // namespace

void OpenCommandLineFile(SplitPage& splitPage, const wchar_t* commandLine) {
    const std::vector<std::wstring> arguments = Arguments(commandLine);
    if (arguments.empty()) return;
    if (arguments.size() > 1) {
        ShowMessageBox(kOneFileOnly + NumberText(static_cast<int64_t>(arguments.size())) + L"个。", BUTTONS_OK);
        return;
    }
    const std::wstring& path = arguments.front();
    if (KindOf(path) != PathKind::File) {
        ShowMessageBox(kNoSuchFile + path, BUTTONS_OK);
        return;
    }
    splitPage.ChooseFileToSplit(path);
}

void OnFilesDropped(const DropTargets& pages, const std::wstring& first, size_t count) {
    const PathKind kind = KindOf(first);
    if (Shown(pages.split)) {
        if (kind == PathKind::Folder) {
            pages.split.保存路径编辑框.SetText(first);
        } else {
            pages.split.ChooseFileToSplit(first);
        }
    } else if (kind == PathKind::Folder) {
        ShowMessageBox(kFolderNotFile + first, BUTTONS_OK);
        return;
    } else if (Shown(pages.replace)) {
        pages.replace.OpenFileToReplace(first);
    } else if (Shown(pages.skin)) {
        pages.skin.ChooseSkinPicture(first);
    } else {
        return;
    }
    if (count > 1) ShowMessageBox(kFirstOfSeveral + first, BUTTONS_OK);
}
