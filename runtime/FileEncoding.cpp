#include "runtime/FileEncoding.h"

#include <memory>

FileEncoding DetectFileEncoding(const ByteText& path) {
    FileEncoding result;
    InputFile file;
    if (!file.Open(path)) {
        result.error = file.error();
        return result;
    }
    result.size = file.Size();

    // The head first; while all of it is plain ASCII, the next block is judged in its place (with the
    // last few bytes before it, so that nothing at the seam is missed): the first non-ASCII bytes of a
    // text decide between GBK and UTF-8 as well as its first bytes would.
    constexpr size_t kCarry = 8;
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kCarry + kEncodingSampleSize]);
    size_t carried = 0;
    bool first = true;
    for (;;) {
        size_t filled = carried;
        while (filled < kCarry + kEncodingSampleSize) {
            const int64_t got =
                file.Read(buffer.get() + filled, static_cast<int64_t>(kCarry + kEncodingSampleSize - filled));
            if (got < 0) {
                result.status = FileEncoding::Status::Unreadable;
                result.error = file.error();
                return result;
            }
            if (got == 0) break;
            filled += static_cast<size_t>(got);
        }
        const bool atEnd = filled < kCarry + kEncodingSampleSize;
        const std::optional<DetectedEncoding> detected = DetectEncoding(buffer.get(), filled, atEnd);
        const bool utf16 =
            detected && (detected->encoding == TextEncoding::Utf16Le || detected->encoding == TextEncoding::Utf16Be);
        // Zero bytes after a head without any: not UTF-16, so not a text.
        if (!detected || (!first && utf16)) {
            result.status = FileEncoding::Status::NotText;
            return result;
        }
        // A BOM or UTF-16 is known from the head alone; so is everything once the bytes stop being ASCII.
        if (atEnd || detected->bomLength > 0 || utf16 || !IsPlainAscii(buffer.get(), filled)) {
            result.status = FileEncoding::Status::Text;
            result.detected = *detected;
            return result;
        }
        first = false;
        std::copy(buffer.get() + filled - kCarry, buffer.get() + filled, buffer.get());
        carried = kCarry;
    }
}
