#pragma once
// The click handlers of SplitPage's three buttons.

#include "runtime/ByteText.h"

class SplitPage;

// 打开路径按钮: choose the file to split.
void OnOpenPathClick(SplitPage& page);
// What 打开路径按钮 does with the path its dialog gave (also a file opened with the program or dropped
// on the page): read the file and fill 打开路径编辑框, the folder and the base-name boxes.
void ChooseFileToSplit(SplitPage& page, const ByteText& path);
// 保存路径按钮: choose the folder for the pieces.
void OnSavePathClick(SplitPage& page);
// 分割按钮: split the chosen file.
void OnSplitClick(SplitPage& page);
