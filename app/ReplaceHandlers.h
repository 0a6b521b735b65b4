#pragma once
// The click handlers of ReplacePage's two buttons.

class ReplacePage;

// 按钮1 "打开文本": open a file.
void OnOpenTextClick(ReplacePage& page);
// 按钮2 "开始替换": replace and write back.
void OnReplaceClick(ReplacePage& page);
