/*
 * Loads a file as a byte text, refusing a file that contains a zero byte. It applies a
 * find-and-replace with optional space removal, either to a text held in memory or to a file. For
 * a file, the result is written back and then read again into the caller's text.
 */
#include "app/runtime/Replace.h"

#include "app/runtime/FileOps.h"
#include "app/runtime/TextOps.h"

#include <cstring>
#include <utility>

TextFileStatus LoadTextFile(const ByteText& path, ByteText& text) {
    text = ByteText();
    ByteBuffer bytes;
    // If the file cannot be read, text stays empty.
    if (!TryReadFileBytes(path, bytes)) return TextFileStatus::Unreadable;
    // Any zero byte anywhere in the file refuses it and leaves text empty.
    if (std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())) != nullptr)
        return TextFileStatus::HoldsZeroBytes;
    text = ByteText(std::move(bytes.str()));
    return TextFileStatus::Loaded;
}

ByteText ApplyReplacement(ByteText text, const ByteText& find, const ByteText& with, bool removeSpaces) {
    // Replacing runs before spaces are removed, so a find text that contains spaces can still
    // match.
    text = ReplaceSubtext(std::move(text), find, with);
    if (removeSpaces) text = RemoveAllSpaces(std::move(text));
    return text;
}

bool ReplaceInFile(const ByteText& path, ByteText& text, const ByteText& find, const ByteText& with,
                   bool removeSpaces) {
    text = ApplyReplacement(std::move(text), find, with, removeSpaces);
    const bool written = ReplaceFileContents(path, text.data(), text.size());
    // The new text is let go before the file is read back, so that two copies are never held.
    text = ByteText();
    // The reload's status is ignored: text ends up empty if the file cannot be read back or now
    // holds a zero byte.
    LoadTextFile(path, text);
    // The result reports only whether the write succeeded.
    return written;
}
