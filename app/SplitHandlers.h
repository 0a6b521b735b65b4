#pragma once
// The click handlers of SplitPage's three buttons.

class SplitPage;

// 打开路径按钮: choose the file to split.
void OnOpenPathClick(SplitPage& page);
// 保存路径按钮: choose the folder for the pieces.
void OnSavePathClick(SplitPage& page);
// 分割按钮: split the chosen file.
void OnSplitClick(SplitPage& page);
