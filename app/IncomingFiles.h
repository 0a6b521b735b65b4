#pragma once
// Files that reach the program from outside its dialogs: those named on its command line (what "Open
// with" and "Send to" do) and files dropped on the main window. One file goes to a page; several files,
// or a folder, go to the 批量处理 window.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ReplacePage;
class SkinPage;
class SplitPage;

// Opens the 批量处理 window with the paths (files and folders).
using BatchOpener = std::function<void(const std::vector<std::filesystem::path>& paths)>;

// The command line's one argument, a file, is chosen on SplitPage as its first 浏览 would; several
// arguments or a folder open the batch window with them. Paths that name nothing are said in a message
// box; when none names anything, nothing is opened.
void OpenCommandLineFile(SplitPage& splitPage, const wchar_t* commandLine, const BatchOpener& openBatch);

// A drop on the main window. One file is taken by the page shown: the file to split (文本切割), the file
// to open (文本替换), the skin picture (皮肤设置). Several paths, or a folder, open the batch window.
struct DropTargets {
    SplitPage& split;
    ReplacePage& replace;
    SkinPage& skin;
    BatchOpener batch;
};
void OnFilesDropped(const DropTargets& pages, const std::vector<std::wstring>& paths);
