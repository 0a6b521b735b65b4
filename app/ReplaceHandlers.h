#pragma once
// The click handlers of ReplacePage's two buttons, and opening a file on the page.

#include <string>

#include <cstdint>
#include <functional>

class ReplacePage;

// How many bytes of the file's start 编辑框3 shows.
constexpr int64_t kShownTextLimit = 256 * 1024;

// Opens the file at path on the page, as 打开文本 does once its dialog has chosen it (dropping a
// file on the page does the same): its name in 标签3 and its start in 编辑框3; a file that cannot be
// read or is not a text is refused with a message, and then no file is open on the page.
void OpenFileToReplace(ReplacePage& page, const std::wstring& path);

// 按钮1 "打开文本": open a file.
void OnOpenTextClick(ReplacePage& page);
// 按钮2 "开始替换": replace in the file as it is now, write it back and answer.
void OnReplaceClick(ReplacePage& page);
// Whether a replace is rewriting the file in the background.
bool ReplaceRunning(const ReplacePage& page);
// Asks a running replace to stop; the file then stays as it was. then runs once the replace has ended
// and its message has been answered (at once when no replace runs).
void StopReplace(ReplacePage& page, std::function<void()> then = {});
