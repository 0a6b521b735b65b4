#pragma once
// Whole-file operations on GBK paths. On Windows the path is converted with code page 936 and the wide
// calls are used; natively the bytes are the path (tests and benchmarks). None of them reports an
// error: failure gives an empty buffer, 0 or false. A path holding a zero byte names no file.

#include "runtime/ByteText.h"

#include <cstdint>

// The whole file; empty when the path is empty or the file cannot be read.
ByteBuffer ReadFileBytes(const ByteText& path);
// The same, telling an empty file (true) from one that cannot be read (false, out empty).
bool TryReadFileBytes(const ByteText& path, ByteBuffer& out);

// Creates or truncates the file (no sharing while it is open) and writes b. False when the path is
// empty, the file cannot be created or not every byte was written.
bool WriteFileBytes(const ByteText& path, const ByteBuffer& b);
// The same for size bytes at data, so that a part of a larger text is written without a copy.
bool WriteFileRange(const ByteText& path, const char* data, int64_t size);

// Opens the file for reading, letting other programs read and write it meanwhile. A non-zero file
// number, or 0 when the path is empty or the file cannot be opened.
int32_t OpenFileNumber(const ByteText& path);

// The rest of the file from its current position, cut before the first 0x00 or 0x1A byte; empty for
// file number 0, an unknown number, or when reading fails.
ByteText ReadTextFromFile(int32_t fileNumber);

// Closes a file number from OpenFileNumber; 0 and unknown numbers are ignored.
void CloseFileNumber(int32_t fileNumber);
