#pragma once
// Deterministic texts for the replace benchmark, in GBK or UTF-8: Chinese words, among them
// characters whose GBK second byte is "a", "b", "A" or "B" (so that "ab" agrees with bytes inside
// characters and only a GBK-aware scan gets it right), ASCII words holding "ab" in every case, half-
// and full-width spaces, paragraph indents, CRLF line breaks and blank lines of every kind.

#include "runtime/TextEncoding.h"

#include <cstdint>
#include <string>

// Writes size bytes of text (ending on a whole character) to path; false when it cannot be written.
bool GenerateReplaceText(const std::string& path, int64_t size, TextEncoding encoding);
