#pragma once
// Messages about a file's text that the split and the replace page both give, and the figures and
// names they are made of, as the window shows them.

#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstdint>
#include <string>

// A count in decimal: "12".
std::wstring NumberText(int64_t n);
// A byte count in megabytes with one decimal: "12.5".
std::wstring MegabytesOf(int64_t bytes);
// The system's reason for a failure, as the system words it.
std::wstring ReasonText(SystemError error);
// When error says the drive that holds path is gone (a USB stick pulled, a network drive lost), a line
// naming that drive ("E:", "\\server\share"); else empty.
std::wstring DriveGoneNote(const std::wstring& path, SystemError error);
// "GBK", "GB18030", "UTF-8", "UTF-16LE", ...
std::wstring EncodingText(TextEncoding encoding);
std::wstring EncodingText(const DetectedEncoding& detected);

// The question for a file that is UTF-8 up to validBytes and then not: 是 goes on reading it as UTF-8,
// 否 as GBK, 取消 leaves it. work names what would be done ("分割", "替换").
std::wstring MixedEncodingQuestion(const std::wstring& path, int64_t validBytes, const std::wstring& work);
