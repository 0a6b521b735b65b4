// Replacing and deleting blank lines, in every encoding, fed in chunks of every size through the
// stages the replace page chains (the replacer, then the blank-line filter, into the file's buffer),
// against a plain reference: read the text into characters, replace whole characters left to right
// (ASCII letters of either case alike), write them back, then read the result into lines and drop the
// blank ones with their line breaks. Also checks the conversions of texts to and from UTF-16 where the
// reference knows the code points.
//
// Input: a byte of choices (bits 0-1 the encoding, bit 2 delete blank lines, bits 3-4 where the find
// text comes from: 0 none, 1 a run of the text's own characters, else bytes of the input), a byte for
// where that run starts, one for its length (or the find bytes' length), one of case flips for it, one
// for the replacement's length, two seeding the chunk sizes, the find bytes, the replacement's bytes,
// then the text. Find and replacement keep only their valid characters, as typed texts have no other.
#include "runtime/BlankLineFilter.h"
#include "runtime/ChunkSink.h"
#include "runtime/StreamReplacer.h"
#include "runtime/Transcode.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

class StringSink : public ChunkSink {
public:
    bool Take(const unsigned char* data, size_t size) override {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return true;
    }
    std::string bytes;
};

std::string ValidCharacters(TextEncoding encoding, const std::string& bytes) {
    std::string valid;
    for (const RefChar& c : ReadCharacters(encoding, bytes))
        if (c.valid()) valid += bytes.substr(c.offset, c.length);
    return valid;
}

// A run of the text's valid characters, some of its ASCII letters in the other case. Some other
// characters holding the byte of an ASCII letter (a GBK second byte, a UTF-16 unit's low byte) get
// that byte's case flipped when that still makes one character: a near miss that must not match.
std::string RunOf(TextEncoding encoding, const std::string& text, size_t first, size_t count, uint8_t flips) {
    const std::vector<RefChar> characters = ReadCharacters(encoding, text);
    std::string run;
    if (characters.empty()) return run;
    first %= characters.size();
    for (size_t i = first; i < characters.size() && i < first + count; ++i) {
        const RefChar& c = characters[i];
        if (!c.valid()) continue;
        std::string character = text.substr(c.offset, c.length);
        if ((flips >> (i % 8) & 1) != 0) {
            if (IsAsciiLetterChar(c)) {
                character = WriteCodePoint(encoding, static_cast<char32_t>(c.code ^ 0x20));
            } else {
                std::string nearMiss = character;
                for (char& b : nearMiss)
                    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) b ^= 0x20;
                const std::vector<RefChar> read = ReadCharacters(encoding, nearMiss);
                if (read.size() == 1 && read[0].valid()) character = nearMiss;
            }
        }
        run += character;
    }
    return run;
}

bool SameCharacter(const std::string& text, const RefChar& t, const std::string& find, const RefChar& f) {
    if (IsAsciiLetterChar(t) && IsAsciiLetterChar(f)) return (t.code | 0x20) == (f.code | 0x20);
    return text.compare(t.offset, t.length, find, f.offset, f.length) == 0;
}

std::string ReferenceReplace(TextEncoding encoding, const std::string& text, const std::string& find,
                             const std::string& with, int64_t* count) {
    const std::vector<RefChar> t = ReadCharacters(encoding, text);
    const std::vector<RefChar> f = ReadCharacters(encoding, find);
    std::string out;
    for (size_t i = 0; i < t.size();) {
        bool match = i + f.size() <= t.size();
        for (size_t j = 0; match && j < f.size(); ++j) match = SameCharacter(text, t[i + j], find, f[j]);
        if (match) {
            out += with;
            ++*count;
            i += f.size();
        } else {
            out += text.substr(t[i].offset, t[i].length);
            ++i;
        }
    }
    return out;
}

std::string ReferenceDeleteBlankLines(TextEncoding encoding, const std::string& text, int64_t* removed) {
    const std::vector<RefChar> characters = ReadCharacters(encoding, text);
    std::string out;
    size_t lineStart = 0;  // index of the line's first character
    for (size_t i = 0; i <= characters.size(); ++i) {
        const bool atEnd = i == characters.size();
        if (!atEnd && characters[i].code != '\n') continue;
        // A carriage return, wherever it stands, is a blank like a space.
        bool blank = true;
        for (size_t k = lineStart; k < i; ++k) {
            const int32_t code = characters[k].code;
            blank = blank && (code == ' ' || code == '\t' || code == 0x3000 || code == '\r');
        }
        const size_t lineEnd = atEnd ? i : i + 1;
        // After the last line break there is a line only if it holds something.
        if (atEnd && lineStart == lineEnd) break;
        if (blank) {
            ++*removed;
        } else if (lineEnd > lineStart) {
            const size_t from = characters[lineStart].offset;
            const size_t to = lineEnd < characters.size() ? characters[lineEnd].offset : text.size();
            out += text.substr(from, to - from);
        }
        lineStart = lineEnd;
    }
    return out;
}

// The UTF-16 form of characters whose code points the reference knows; false when one is unknown.
bool ToUtf16(const std::vector<RefChar>& characters, std::u16string* units, bool brokenAsReplacement) {
    for (const RefChar& c : characters) {
        char32_t code;
        if (c.code >= 0) {
            code = static_cast<char32_t>(c.code);
        } else if (c.code == RefChar::kBroken && brokenAsReplacement) {
            code = 0xFFFD;
        } else {
            return false;
        }
        if (code >= 0x10000) {
            *units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *units += static_cast<char16_t>(code);
        }
    }
    return true;
}

void CheckConversions(TextEncoding encoding, const std::string& text, const std::string& find) {
    std::u16string units;
    if (ToUtf16(ReadCharacters(encoding, find), &units, false)) {
        std::string encoded;
        char32_t unencodable = 0;
        FUZZ_CHECK(EncodeText(units, encoding, &encoded, &unencodable));
        FUZZ_CHECK(encoded == find);
    }
    if (encoding == TextEncoding::Gbk) return;
    std::u16string decoded;
    FUZZ_CHECK(ToUtf16(ReadCharacters(encoding, text), &decoded, true));
    FUZZ_CHECK(DecodeText(reinterpret_cast<const unsigned char*>(text.data()), text.size(), encoding) == decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.Byte();
    const auto encoding = static_cast<TextEncoding>(choices & 3);
    const bool deleteBlankLines = (choices & 4) != 0;
    const int findSource = (choices >> 3) & 3;
    const uint8_t runStart = input.Byte(), findLength = input.Byte(), flips = input.Byte();
    const uint8_t withLength = input.Byte();
    ChunkSizes chunks(input.Word());
    const std::string findBytes = findSource >= 2 ? input.Bytes(1 + findLength % 16) : "";
    const std::string with = ValidCharacters(encoding, input.Bytes(withLength % 24));
    const std::string text = input.Rest();
    const std::string find = findSource == 1   ? RunOf(encoding, text, runStart, 1 + findLength % 8, flips)
                             : findSource >= 2 ? ValidCharacters(encoding, findBytes)
                                               : "";
    if (find.empty() && !deleteBlankLines) return 0;
    CheckConversions(encoding, text, find);

    // The stages as the replace page chains them, with small buffers so that chunks meet often.
    StringSink result;
    ChunkBuffer toResult(result, chunks.Next(64));
    std::optional<BlankLineFilter> filter;
    std::optional<ChunkBuffer> toFilter;
    std::optional<StreamReplacer> replacer;
    if (deleteBlankLines) filter.emplace(encoding, toResult);
    if (!find.empty()) {
        ChunkBuffer* next = &toResult;
        if (filter) next = &toFilter.emplace(*filter, chunks.Next(64));
        replacer.emplace(encoding, find, with, *next);
    }
    const size_t most = (chunks.Next(4) == 1) ? text.size() + 1 : chunks.Next(32);
    for (size_t at = 0; at < text.size();) {
        const size_t n = std::min(chunks.Next(most), text.size() - at);
        const auto* from = reinterpret_cast<const unsigned char*>(text.data()) + at;
        if (replacer) {
            std::memcpy(replacer->Space(), from, n);
            replacer->Commit(n);
        } else {
            filter->Take(from, n);
        }
        at += n;
    }
    if (replacer) replacer->Finish();
    if (toFilter) toFilter->Flush();
    if (filter) filter->Finish();
    toResult.Flush();

    int64_t replacements = 0, removed = 0;
    std::string expected = find.empty() ? text : ReferenceReplace(encoding, text, find, with, &replacements);
    if (deleteBlankLines) expected = ReferenceDeleteBlankLines(encoding, expected, &removed);
    FUZZ_CHECK(result.bytes == expected);
    FUZZ_CHECK((replacer ? replacer->replacements() : 0) == replacements);
    FUZZ_CHECK((filter ? filter->removed() : 0) == removed);
    return 0;
}
