#pragma once
// The 简繁 dictionaries embedded in the program: Debian's OpenCC dictionaries (.ocd2), byte for byte, so
// that the program stays one file (cmake/OpenCC.cmake). Portable.

#include <span>
#include <string_view>

struct ChineseDictionaryBytes {
    std::string_view name;   // the file's name without .ocd2, e.g. "STPhrases"
    std::string_view bytes;  // the whole file
};

// Every embedded dictionary, in no particular order.
std::span<const ChineseDictionaryBytes> ChineseDictionaries();
