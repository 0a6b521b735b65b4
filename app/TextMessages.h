#pragma once
// Messages about a file's text that the split and the replace page both give.

#include "runtime/ByteText.h"

#include <cstdint>

// The question for a file that is UTF-8 up to validBytes and then not: 是 goes on reading it as UTF-8,
// 否 as GBK, 取消 leaves it. work names what would be done ("分割", "替换").
ByteText MixedEncodingQuestion(const ByteText& path, int64_t validBytes, const ByteText& work);
