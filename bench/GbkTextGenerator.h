#pragma once
// Deterministic GBK test texts for the benchmark: Chinese words, ASCII words holding "ab" in every
// case, half- and full-width spaces and CRLF line breaks, in proportions like a novel with notes; with
// chapter headings ("第12章 江湖" on a line of its own) every 10 to 30 KB when asked (or every half to
// one and a half times meanHeadingGap).

#include <cstdint>
#include <cstdio>
#include <string>

// Writes size bytes of text to path; false when the file cannot be written.
bool GenerateGbkText(const std::string& path, int64_t size, bool chapterHeadings = false,
                     int64_t meanHeadingGap = 20 << 10);

// Writes the first *left bytes of block (GBK text; all of it when it is shorter) to file, cut after the
// last whole character and padded with "x" to that length, and takes them off *left (block is left
// holding what was written); false when the write fails.
bool WriteWholeCharacters(std::string& block, int64_t* left, std::FILE* file);
