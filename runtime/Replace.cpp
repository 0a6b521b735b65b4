#include "runtime/Replace.h"

#include "runtime/FileOps.h"
#include "runtime/TextOps.h"

#include <cstring>
#include <string>
#include <utility>

TextFileStatus LoadTextFile(const ByteText& path, ByteText& text) {
    std::string().swap(text.str());
    ByteBuffer bytes;
    if (!TryReadFileBytes(path, bytes)) return TextFileStatus::Unreadable;
    if (std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())) != nullptr)
        return TextFileStatus::HoldsZeroBytes;
    text = ByteText(std::move(bytes.str()));
    return TextFileStatus::Loaded;
}

ByteText ApplyReplacement(ByteText text, const ByteText& find, const ByteText& with, bool removeSpaces) {
    text = ReplaceSubtext(std::move(text), find, with);
    if (removeSpaces) text = RemoveAllSpaces(std::move(text));
    return text;
}

ByteText TextStart(const ByteText& text, int64_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    int64_t end = 0;
    while (end < maxBytes) {
        const int64_t step = p[end] >= 0x80 ? 2 : 1;
        if (end + step > maxBytes) break;
        end += step;
    }
    return ByteText(text.data(), end);
}

bool ReplaceInFile(const ByteText& path, ByteText& text, const ByteText& find, const ByteText& with,
                   bool removeSpaces) {
    text = ApplyReplacement(std::move(text), find, with, removeSpaces);
    if (ReplaceFileContents(path, text.data(), text.size())) {
        // The file now holds exactly these bytes (flushed, and without zero bytes, since a text with
        // one is never loaded): reading them back would only cost time and a second copy.
        return true;
    }
    // Let the text go before reading the file again, so that two copies are never held at once.
    // (Assigning an empty text would keep the old capacity.)
    std::string().swap(text.str());
    LoadTextFile(path, text);
    return false;
}
