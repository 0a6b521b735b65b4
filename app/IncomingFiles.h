#pragma once
// Files that reach the program from outside its dialogs: the one named on its command line (what
// "Open with" and "Send to" do) and files dropped on the main window.

#include <cstddef>
#include <string>

class ReplacePage;
class SkinPage;
class SplitPage;

// The command line's one argument, a file, is chosen on SplitPage as its first 浏览 would. Anything
// else (a path that names no file, or more arguments) is said in a message box and nothing is chosen.
void OpenCommandLineFile(SplitPage& splitPage, const wchar_t* commandLine);

// A drop on the main window, taken by the page shown: the file to split, or with a folder the output
// folder (文本切割); the file to open (文本替换); the skin picture (皮肤设置). With several files the first is
// taken and a message says so.
struct DropTargets {
    SplitPage& split;
    ReplacePage& replace;
    SkinPage& skin;
};
void OnFilesDropped(const DropTargets& pages, const std::wstring& first, size_t count);
