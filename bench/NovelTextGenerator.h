#pragma once
// A deterministic GBK novel as one comes from a web site, for the cleaning benchmark: chapter
// headings every 6 to 14 KB, paragraph lines of 50 to 300 characters with ragged indents (two
// full-width spaces, four half-width ones, a tab, "&nbsp;" runs, none) and now and then trailing
// blanks, runs of blank lines, CRLF line ends; an advertisement line of the site every 50 to 200
// lines ("本章未完，请点击下一页继续阅读", "一秒记住【…】", an address), and now and then junk inside a
// line ("（未完待续。）", "<br />", a site tag, an address).

#include <cstdint>
#include <string>

// Writes size bytes of text (ending on a whole character) to path; false when it cannot be written.
bool GenerateNovelText(const std::string& path, int64_t size);
