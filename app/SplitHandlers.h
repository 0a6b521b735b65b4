#pragma once
// The click handlers of SplitPage's three buttons, and the split they start.

#include <string>

#include <functional>

#include <string>

class SplitPage;

// 打开路径按钮: choose the file to split.
void OnOpenPathClick(SplitPage& page);
// What 打开路径按钮 does with the path its dialog gave (also a file opened with the program or dropped
// on the page): read the file and fill 打开路径编辑框, the folder and the base-name boxes.
void ChooseFileToSplit(SplitPage& page, const std::wstring& path);
// 打开路径编辑框 changed, typed or set: the base name follows the path while it is the one the page
// filled in.
void OnOpenPathEdited(SplitPage& page);
// 保存路径按钮: choose the folder for the pieces.
void OnSavePathClick(SplitPage& page);
// 分割按钮: split the file 打开路径编辑框 names. The pieces are written off the GUI thread; the
// outcome is told once they are.
void OnSplitClick(SplitPage& page);

// Takes path as the file to split, however it was chosen: the path, folder and base-name boxes are
// filled from it and its encoding is determined; a file that cannot be read or is not a text is told
// at once.
void ChooseFileToSplit(SplitPage& page, const std::wstring& path);

// Whether a split is writing its pieces.
bool SplitRunning(const SplitPage& page);
// Asks a running split to stop after the piece it is writing; the pieces written stay. then runs once
// the split has ended and its message has been answered (at once when no split runs).
void StopSplit(SplitPage& page, std::function<void()> then = {});
