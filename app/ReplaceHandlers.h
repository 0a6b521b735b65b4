#pragma once
// The click handlers of ReplacePage's two buttons.

#include "runtime/ByteText.h"

#include <cstdint>

class ReplacePage;

// How much of the working text (replaceText) 编辑框3 shows.
constexpr int64_t kShownTextLimit = 256 * 1024;

// 按钮1 "打开文本": open a file.
void OnOpenTextClick(ReplacePage& page);
// 按钮2 "开始替换": replace and write back.
void OnReplaceClick(ReplacePage& page);
