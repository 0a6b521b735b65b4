// Encoding detection on any bytes: it never crashes, and it names one encoding or refuses exactly as
// the rules allow. A byte-order mark decides; only zero bytes lead to UTF-16 or a refusal; without
// them the text is UTF-8 only when it is valid UTF-8 holding a multi-byte character, else GBK.
//
// The same for a whole file, with a small sample so that its end falls anywhere: the head decides as
// the rules say wherever the sample ends (inside a character too), and reading the whole file finds
// exactly the first zero byte or the first byte that is not UTF-8. The validator gives the same
// verdict however its bytes are cut into blocks.
//
// Input: one byte of flags (bit 0: the bytes are the whole file; bit 1: the bytes are a file on
// disk); for a file, a byte for the sample size and one for the block sizes; then the bytes.
#include "runtime/FileEncoding.h"
#include "runtime/TextEncoding.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <algorithm>
#include <cstdio>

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

// How often the sample's end fell inside a character, told when the process ends: the seam that
// once read past the sample must be reached.
struct SeamCount {
    size_t fileRuns = 0;
    size_t insideCharacter = 0;
    ~SeamCount() {
        std::fprintf(stderr, "seam: the sample ended inside a character in %zu of %zu file runs\n", insideCharacter,
                     fileRuns);
    }
} seams;

bool IsUtf16(TextEncoding encoding) { return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be; }

// The first zero byte, or in UTF-8 the first byte of what is no character (a sequence cut by the end
// included), in the text after its mark; npos when none.
size_t FirstFault(TextEncoding encoding, const std::string& text, bool* zero) {
    const size_t zeroAt = text.find('\0');
    size_t brokenAt = std::string::npos;
    if (encoding == TextEncoding::Utf8) {
        for (const RefChar& c : ReadCharacters(TextEncoding::Utf8, text)) {
            if (!c.valid()) {
                brokenAt = c.offset;
                break;
            }
        }
    }
    *zero = zeroAt != std::string::npos && zeroAt <= brokenAt;
    return std::min(zeroAt, brokenAt);
}

void CheckValidatorInBlocks(TextEncoding encoding, const std::string& text, uint8_t seed) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    EncodingValidator whole(encoding);
    const bool wholeValid = whole.Take(bytes, text.size()) && whole.Finish();
    EncodingValidator blocks(encoding);
    ChunkSizes sizes(seed);
    bool valid = true;
    for (size_t at = 0; at < text.size() && valid;) {
        const size_t n = std::min(sizes.Next(7), text.size() - at);
        valid = blocks.Take(bytes + at, n);
        at += n;
    }
    valid = valid && blocks.Finish();
    FUZZ_CHECK(valid == wholeValid);
    FUZZ_CHECK(blocks.fault() == whole.fault());
    if (!valid) FUZZ_CHECK(blocks.faultOffset() == whole.faultOffset());
    if (valid && encoding == TextEncoding::Gbk) FUZZ_CHECK(blocks.fourByteCharacters() == whole.fourByteCharacters());
}

// A whole file, detected from a sample of sampleSize bytes and then checked through.
void CheckFile(const std::string& file, size_t sampleSize, uint8_t seed) {
    ScratchFolder& scratch = ScratchFolder::Get();
    const std::string path = scratch.Path("detect.txt");
    ScratchFolder::Put(path, file);
    const FileEncoding found = DetectFileEncoding(path, sampleSize);
    FUZZ_CHECK(found.status != FileEncoding::Status::Unreadable);
    ++seams.fileRuns;

    // What the rules decide. The head: sampleSize + 3 bytes.
    const size_t headLength = std::min(file.size(), sampleSize + 3);
    const std::string head = file.substr(0, headLength);
    const auto* headBytes = reinterpret_cast<const unsigned char*>(head.data());
    const std::optional<DetectedEncoding> byHead = DetectEncoding(headBytes, head.size(), headLength == file.size());
    std::optional<DetectedEncoding> expected;
    const bool marked = StartsWith(head, "\xEF\xBB\xBF") || StartsWith(head, "\xFF\xFE") || StartsWith(head, "\xFE\xFF");
    if (marked || head.find('\0') != std::string::npos) {
        expected = byHead;  // the head-only rules, checked above on any head
    } else {
        size_t p = 0;
        while (p < file.size() && file[p] != 0 && (file[p] & 0x80) == 0) ++p;
        if (p == file.size()) {
            expected = DetectedEncoding{TextEncoding::Gbk, 0};
        } else if (file[p] != 0) {
            const size_t start = p > 0 ? p - 1 : 0;
            const std::string sample = file.substr(start, sampleSize + 4);
            if (sample.find('\0') == std::string::npos) {
                const bool sampleAtEnd = start + sample.size() >= file.size();
                expected = DetectedEncoding{
                    ValidUtf8WithMultiByte(sample, sampleAtEnd) ? TextEncoding::Utf8 : TextEncoding::Gbk, 0};
                // Where the sample proper (without the three bytes that finish a character) ends.
                const size_t end = start + sampleSize;
                for (const RefChar& c : ReadCharacters(expected->encoding, file))
                    if (c.length > 1 && c.offset < end && end < c.offset + c.length) ++seams.insideCharacter;
            }
        }
    }
    FUZZ_CHECK((found.status == FileEncoding::Status::Text) == expected.has_value());
    if (!expected) return;
    FUZZ_CHECK(found.detected.encoding == expected->encoding);
    FUZZ_CHECK(found.detected.bomLength == expected->bomLength);

    // The whole file read through.
    const EncodingCheck check = CheckFileEncoding(path, found.detected);
    const std::string text = file.substr(static_cast<size_t>(found.detected.bomLength));
    CheckValidatorInBlocks(found.detected.encoding, text, seed);
    if (IsUtf16(found.detected.encoding)) {
        FUZZ_CHECK(check.status == EncodingCheck::Status::Valid);
        return;
    }
    bool zero = false;
    const size_t fault = FirstFault(found.detected.encoding, text, &zero);
    if (fault == std::string::npos) {
        FUZZ_CHECK(check.status == EncodingCheck::Status::Valid);
        if (found.detected.encoding == TextEncoding::Gbk) {
            bool fourByte = false;
            for (const RefChar& c : ReadCharacters(TextEncoding::Gbk, text)) fourByte = fourByte || c.length == 4;
            FUZZ_CHECK(check.fourByteCharacters == fourByte);
        }
        return;
    }
    FUZZ_CHECK(check.status == (zero ? EncodingCheck::Status::NotText : EncodingCheck::Status::NotUtf8));
    FUZZ_CHECK(check.offset == static_cast<int64_t>(fault) + found.detected.bomLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t flags = input.Byte();
    const bool atEnd = (flags & 1) != 0;
    if ((flags & 2) != 0) {
        const size_t sampleSize = 1 + input.Byte() % 64;
        const uint8_t seed = input.Byte();
        CheckFile(input.Rest(), sampleSize, seed);
        return 0;
    }
    const std::string head = input.Rest();
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    const std::optional<DetectedEncoding> found = DetectEncoding(bytes, head.size(), atEnd);

    const bool hasZero = head.find('\0') != std::string::npos;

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
