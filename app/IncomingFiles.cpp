/*
 * Sorts paths from the command line and from drops into missing, file or folder by what is on
 * disk, and routes them: one file goes to a page, while folders and several paths go to the batch
 * opener. A message box reports missing paths only when nothing else is left to open.
 */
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
constexpr wchar_t kNoneOfThem[] = L"给出的文件都不存在（带空格的路径请加引号），程序没有打开任何文件：";

enum class PathKind { Missing, File, Folder };

PathKind KindOf(const std::wstring& path) {
    if (!PathExists(path)) return PathKind::Missing;
    return IsFolder(path) ? PathKind::Folder : PathKind::File;
}

// The arguments after the program's name, split as Windows splits every program's command line.
std::vector<std::wstring> Arguments(const wchar_t* commandLine) {
    std::vector<std::wstring> arguments;
    int count = 0;
    // CommandLineToArgvW returns null on failure, which leaves the list empty. On success its
    // array is freed with LocalFree, and argv[0], the program itself, is skipped.
    if (LPWSTR* argv = CommandLineToArgvW(commandLine, &count)) {
        for (int i = 1; i < count; ++i) arguments.emplace_back(argv[i]);
        LocalFree(argv);
    }
    return arguments;
}

// A page counts as shown only when its window exists and is visible.
bool Shown(const Window& page) { return page.Handle() && IsWindowVisible(page.Handle()); }

std::vector<std::filesystem::path> Paths(const std::vector<std::wstring>& texts) {
    return std::vector<std::filesystem::path>(texts.begin(), texts.end());
}

}  // namespace

void OpenCommandLineFile(SplitPage& splitPage, const wchar_t* commandLine, const BatchOpener& openBatch) {
    const std::vector<std::wstring> arguments = Arguments(commandLine);
    if (arguments.empty()) return;
    if (arguments.size() == 1) {
        const std::wstring& path = arguments.front();
        switch (KindOf(path)) {
        case PathKind::File:
            splitPage.ChooseFileToSplit(path);
            return;
        case PathKind::Missing:
            ShowMessageBox(kNoSuchFile + path, BUTTONS_OK);
            return;
        // A lone folder falls out of the switch and reaches the batch opener below.
        case PathKind::Folder:
            break;
        }
    } else {
        std::wstring missing;
        bool any = false;
        // With several arguments, one existing path is enough to open the batch window with all of
        // them, the missing ones included: three paths of which one exists open the batch with
        // three.
        for (const std::wstring& path : arguments) {
            if (KindOf(path) != PathKind::Missing) any = true;
            else missing += L"\n" + path;
        }
        // Not one names anything: most likely a path with spaces left unquoted.
        if (!any) {
            ShowMessageBox(kNoneOfThem + missing, BUTTONS_OK);
            return;
        }
    }
    // The batch window says which of them name nothing.
    if (openBatch) openBatch(Paths(arguments));
}

void OnFilesDropped(const DropTargets& pages, const std::vector<std::wstring>& paths) {
    if (paths.empty()) return;
    const std::wstring& first = paths.front();
    // Several paths, or one folder, go to the batch opener whatever page is shown. A single
    // missing path is not a folder, so it goes on to a page.
    if (paths.size() > 1 || KindOf(first) == PathKind::Folder) {
        if (pages.batch) pages.batch(Paths(paths));
        return;
    }
    // The pages are tried in the order split, replace, skin, and only the first one shown takes
    // the file. When none is shown, the drop does nothing.
    if (Shown(pages.split)) {
        pages.split.ChooseFileToSplit(first);
    } else if (Shown(pages.replace)) {
        pages.replace.OpenFileToReplace(first);
    } else if (Shown(pages.skin)) {
        pages.skin.ChooseSkinPicture(first);
    }
}
