// Encoding detection on any bytes: it never crashes, and it names one encoding or refuses exactly as
// the rules allow. A byte-order mark decides; only zero bytes lead to UTF-16 or a refusal; without
// them the text is UTF-8 only when it is valid UTF-8 holding a multi-byte character, else GBK.
//
// Input: one byte of flags (bit 0: the bytes are the whole file), then the file's head.
#include "runtime/TextEncoding.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"

#include <algorithm>

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Valid UTF-8 holding a whole multi-byte character. When the head is not the whole file, it need only
// be the start of such a text: some continuation bytes make its last character whole.
bool ValidUtf8WithMultiByte(const std::string& head, bool atEnd) {
    std::vector<std::string> completions{""};
    if (!atEnd) {
        for (const char* more :
             {"\x80", "\x80\x80", "\x80\x80\x80", "\xA0", "\xA0\x80", "\x90", "\x90\x80", "\x90\x80\x80"})
            completions.emplace_back(more);
    }
    for (const std::string& completion : completions) {
        const std::vector<RefChar> read = ReadCharacters(TextEncoding::Utf8, head + completion);
        bool valid = true, multiByte = false;
        for (const RefChar& c : read) {
            valid = valid && c.valid();
            multiByte = multiByte || (c.length > 1 && c.offset + c.length <= head.size());
        }
        if (valid && multiByte) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const bool atEnd = (input.Byte() & 1) != 0;
    const std::string head = input.Rest();
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const std::optional<DetectedEncoding> found = DetectEncoding(bytes, head.size(), atEnd);

    const bool hasZero = head.find('\0') != std::string::npos;
    const bool ascii = std::all_of(head.begin(), head.end(), [](char c) { return c != 0 && (c & 0x80) == 0; });
    FUZZ_CHECK(IsPlainAscii(bytes, head.size()) == ascii);

    if (StartsWith(head, "\xEF\xBB\xBF")) {
        FUZZ_CHECK(found && found->encoding == TextEncoding::Utf8 && found->bomLength == 3);
        return 0;
    }
    if (StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF")) {
        const TextEncoding marked = head[0] == '\xFF' ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        FUZZ_CHECK(found && found->encoding == marked && found->bomLength == 2);
        return 0;
    }
    if (found) FUZZ_CHECK(found->bomLength == 0);
    if (hasZero) {
        // A unit of two zero bytes, or an odd length of a whole file, is no UTF-16.
        bool zeroUnit = false;
        for (size_t i = 0; i + 1 < head.size(); i += 2) zeroUnit = zeroUnit || (head[i] == 0 && head[i + 1] == 0);
        const bool refused = zeroUnit || (atEnd && head.size() % 2 == 1);
        FUZZ_CHECK(found.has_value() == !refused);
        if (found) FUZZ_CHECK(found->encoding == TextEncoding::Utf16Le || found->encoding == TextEncoding::Utf16Be);
        return 0;
    }
    FUZZ_CHECK(found.has_value());
    const TextEncoding expected = ValidUtf8WithMultiByte(head, atEnd) ? TextEncoding::Utf8 : TextEncoding::Gbk;
    FUZZ_CHECK(found->encoding == expected);
    return 0;
}
