#pragma once
// The click handlers of ReplacePage's two buttons.

#include "runtime/ByteText.h"

#include <cstdint>

class ReplacePage;

// How much of the working text (replaceText) 编辑框3 shows.
constexpr int64_t kShownTextLimit = 256 * 1024;

// 按钮1 "打开文本": open a file.
void OnOpenTextClick(ReplacePage& page);
// What 打开文本 does with the path its dialog gave (also a file dropped on the page): load the file as
// the working text, or refuse it with a message.
void OpenFileToReplace(ReplacePage& page, const ByteText& path);
// 按钮2 "开始替换": replace and write back.
void OnReplaceClick(ReplacePage& page);
