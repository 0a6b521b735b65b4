#pragma once
// Deterministic GBK test texts for the benchmark: Chinese words, ASCII words holding "ab" in every
// case, half- and full-width spaces and CRLF line breaks, in proportions like a novel with notes.

#include <cstdint>
#include <string>

// Writes size bytes of text to path; false when the file cannot be written.
bool GenerateGbkText(const std::string& path, int64_t size);
