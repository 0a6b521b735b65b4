#include "app/TextMessages.h"

#include "runtime/TextOps.h"

ByteText MixedEncodingQuestion(const ByteText& path, int64_t validBytes, const ByteText& work) {
    return "这个文本的编码前后不一：\n" + path + "\n此文本前" + ToText(validBytes) + "字节是UTF-8，之后不是。\n按UTF-8" +
           work + "请选“是”，按GBK" + work + "请选“否”，不" + work + "请选“取消”。";
}
