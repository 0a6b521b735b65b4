/*
 * Builds the wide-text messages and figures that the window shows about a file's text. Numbers,
 * megabytes and the system's reason come from narrow runtime text passed through Wide, and
 * encoding names are widened byte by byte. DriveGoneNote turns a small set of unreachable-device
 * errors into a line that names the drive or network share. MixedEncodingQuestion puts together
 * the yes, no or cancel question for a file that stops being UTF-8 partway through.
 */
#include "app/TextMessages.h"

#include "runtime/TextOps.h"
#include "runtime/WideText.h"

#include <windows.h>

namespace {

// The names are ASCII.
std::wstring FromAscii(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

}  // namespace

std::wstring NumberText(int64_t n) { return Wide(ToText(n)); }

std::wstring MegabytesOf(int64_t bytes) { return Wide(MegabytesText(bytes)); }

std::wstring ReasonText(SystemError error) { return Wide(SystemMessage(error)); }

std::wstring DriveGoneNote(const std::wstring& path, SystemError error) {
    // Only these five errors count as a lost drive; any other error gives an empty note, so the
    // caller shows no drive line.
    switch (error) {
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NOT_READY:
    case ERROR_INVALID_DRIVE:
    case ERROR_NETNAME_DELETED:
        break;
    default:
        return std::wstring();
    }
    // "E:" from "E:\书\长篇.txt"; "\\server\share" from a network path; nothing from a bare name.
    std::wstring drive;
    // A drive-letter path is recognised by its colon alone, so "E:" also comes from a relative
    // "E:name".
    if (path.size() >= 2 && path[1] == L':') {
        drive = path.substr(0, 2);
    } else if (path.starts_with(L"\\\\")) {
        // For "\\server\share\a.txt" the server's backslash is at 8 and the share's at 14, giving
        // "\\server\share"; if either backslash is missing, share is npos and the whole path is
        // kept.
        const size_t server = path.find(L'\\', 2);
        const size_t share = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
        drive = path.substr(0, share);
    }
    // A path with neither form, such as a bare name, names no drive, so no note is given.
    if (drive.empty()) return std::wstring();
    return L"驱动器" + drive + L"已无法访问（可能已被拔出或断开），请接回后重试。";
}

std::wstring EncodingText(TextEncoding encoding) { return FromAscii(EncodingName(encoding)); }

std::wstring EncodingText(const DetectedEncoding& detected) { return FromAscii(EncodingName(detected)); }

std::wstring MixedEncodingQuestion(const std::wstring& path, int64_t validBytes, const std::wstring& work) {
    return L"这个文本的编码前后不一：\n" + path + L"\n此文本前" + NumberText(validBytes) + L"字节是UTF-8，之后不是。\n按UTF-8" +
           work + L"请选“是”，按GBK" + work + L"请选“否”，不" + work + L"请选“取消”。";
}
