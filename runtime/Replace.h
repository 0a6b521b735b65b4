#pragma once
// The replace page's work on a text file, portable: loading the file as a working text, and
// replacing in that text with an atomic write-back. ReplacePage, the tests and the benchmark all
// call it.

#include "runtime/ByteText.h"

#include <cstdint>

enum class TextFileStatus {
    Loaded,
    Unreadable,      // the file could not be read
    HoldsZeroBytes,  // not a GBK text (a UTF-16 file, say): writing its text back would cut it short
};

// The whole file as the working text. Anything but Loaded leaves text empty.
TextFileStatus LoadTextFile(const ByteText& path, ByteText& text);

// Every occurrence of find in text replaced by with (ReplaceSubtext), then, if asked, every space
// removed (RemoveAllSpaces). The text is moved in and rewritten in place where it does not grow.
ByteText ApplyReplacement(ByteText text, const ByteText& find, const ByteText& with, bool removeSpaces);

// The start of text, at most maxBytes long and ending on a whole character: what an edit box can
// show of a very large text without taking long.
ByteText TextStart(const ByteText& text, int64_t maxBytes);

// Replaces in the working text and writes the result back over the file at path atomically. After
// it, text is what the file holds: the new text when the write worked; when it did not (false), the
// file is unchanged and text is loaded from it again (empty if it cannot be loaded).
bool ReplaceInFile(const ByteText& path, ByteText& text, const ByteText& find, const ByteText& with,
                   bool removeSpaces);
