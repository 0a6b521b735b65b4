#include "app/TextMessages.h"

#include "runtime/TextOps.h"
#include "runtime/WideText.h"

namespace {

// The names are ASCII.
std::wstring FromAscii(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

}  // namespace

std::wstring NumberText(int64_t n) { return Wide(ToText(n)); }

std::wstring MegabytesOf(int64_t bytes) { return Wide(MegabytesText(bytes)); }

std::wstring ReasonText(SystemError error) { return Wide(SystemMessage(error)); }

std::wstring EncodingText(TextEncoding encoding) { return FromAscii(EncodingName(encoding)); }

std::wstring EncodingText(const DetectedEncoding& detected) { return FromAscii(EncodingName(detected)); }

std::wstring MixedEncodingQuestion(const std::wstring& path, int64_t validBytes, const std::wstring& work) {
    return L"这个文本的编码前后不一：\n" + path + L"\n此文本前" + NumberText(validBytes) + L"字节是UTF-8，之后不是。\n按UTF-8" +
           work + L"请选“是”，按GBK" + work + L"请选“否”，不" + work + L"请选“取消”。";
}
