#pragma once
// The click handlers of ReplacePage's two buttons, and the page's working text.

#include "app/runtime/ByteText.h"

#include <cstdint>

class ReplacePage;

// The opened file's whole text, held here rather than in 编辑框3, so that a file of hundreds of
// megabytes opens and replaces quickly; 编辑框3 shows its start (kShownTextLimit bytes at most).
extern ByteText replaceText;
constexpr int64_t kShownTextLimit = 256 * 1024;

// 按钮1 "打开文本": open a file.
void OnOpenTextClick(ReplacePage& page);
// 按钮2 "开始替换": replace and write back.
void OnReplaceClick(ReplacePage& page);
