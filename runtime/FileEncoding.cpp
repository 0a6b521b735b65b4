#include "runtime/FileEncoding.h"

#include <algorithm>
#include <memory>

namespace {

// Reads until length bytes are in data or the file ends: the number read, or -1 on failure.
int64_t ReadFully(InputFile& file, unsigned char* data, size_t length) {
    size_t filled = 0;
    while (filled < length) {
        const int64_t got = file.Read(data + filled, static_cast<int64_t>(std::min<size_t>(length - filled, kStreamCallLimit)));
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(filled);
}

// The first byte of data[0, length) that is zero or not ASCII, or length.
size_t FirstDecidingByte(const unsigned char* data, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (data[i] == 0 || data[i] >= 0x80) return i;
    return length;
}

}  // namespace

FileEncoding DetectFileEncoding(const std::filesystem::path& path, size_t sampleSize,
                                const std::function<bool(int64_t done, int64_t total)>& progress) {
    FileEncoding result;
    InputFile file;
    if (!file.Open(path)) {
        result.error = file.error();
        return result;
    }
    result.size = file.Size();
    const auto unreadable = [&] {
        result.status = FileEncoding::Status::Unreadable;
        result.error = file.error();
        return result;
    };
    const auto notText = [&] {
        result.status = FileEncoding::Status::NotText;
        return result;
    };

    // The head: a byte-order mark or zero bytes (UTF-16) decide from it alone. Three bytes more than
    // the sample make whole the character its end falls in.
    const size_t capacity = std::max<size_t>(sampleSize, 1) + 4;
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
    int64_t got = ReadFully(file, buffer.get(), capacity - 1);
    if (got < 0) return unreadable();
    int64_t read = got;  // the file's bytes read so far; buffer ends with the last of them
    const std::optional<DetectedEncoding> head =
        DetectEncoding(buffer.get(), static_cast<size_t>(got), read >= result.size);
    if (!head) return notText();
    result.status = FileEncoding::Status::Text;
    result.detected = *head;
    if (head->bomLength > 0 || head->encoding == TextEncoding::Utf16Le || head->encoding == TextEncoding::Utf16Be)
        return result;

    // Between GBK and UTF-8 the sample that decides begins just before the first byte that is not
    // ASCII, however far into the file that is (an English preface, say): it then holds as many
    // bytes of the text proper as any other.
    size_t filled = static_cast<size_t>(got);
    size_t from = 0;
    size_t at;
    for (;;) {
        at = from + FirstDecidingByte(buffer.get() + from, filled - from);
        if (at < filled) break;
        if (read >= result.size || filled == 0) return result;  // plain ASCII: GBK, as the head said
        if (progress && !progress(read, result.size)) {
            result.status = FileEncoding::Status::Undecided;
            return result;
        }
        buffer[0] = buffer[filled - 1];
        got = ReadFully(file, buffer.get() + 1, capacity - 1);
        if (got < 0) return unreadable();
        if (got == 0) return result;
        read += got;
        filled = 1 + static_cast<size_t>(got);
        from = 1;
    }
    if (buffer[at] == 0) return notText();
    // The byte before it is ASCII, so nothing there is taken for a byte-order mark.
    const size_t start = at > 0 ? at - 1 : 0;
    std::copy(buffer.get() + start, buffer.get() + filled, buffer.get());
    filled -= start;
    got = ReadFully(file, buffer.get() + filled, capacity - filled);
    if (got < 0) return unreadable();
    filled += static_cast<size_t>(got);
    read += got;
    const std::optional<DetectedEncoding> found = DetectEncoding(buffer.get(), filled, read >= result.size);
    // Zero bytes there mean UTF-16 to DetectEncoding; after a head without any they mean no text.
    if (!found || found->encoding == TextEncoding::Utf16Le || found->encoding == TextEncoding::Utf16Be)
        return notText();
    result.detected = *found;
    return result;
}

FileEncoding DetectFileEncodingFromHead(const std::filesystem::path& path) {
    return DetectFileEncoding(path, kEncodingSampleSize, [](int64_t done, int64_t) { return done < kHeadScanLimit; });
}

EncodingCheck CheckFileEncoding(const std::filesystem::path& path, const DetectedEncoding& detected, bool chosen,
                                const CheckProgress& progress) {
    EncodingCheck check;
    InputFile file;
    if (!file.Open(path) || !file.Seek(detected.bomLength)) {
        check.status = EncodingCheck::Status::Unreadable;
        check.error = file.error();
        return check;
    }
    EncodingValidator validator(detected.encoding, chosen);
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kStreamCallLimit]);
    int64_t done = detected.bomLength;
    bool valid = true;
    for (;;) {
        const int64_t got = file.Read(buffer.get(), kStreamCallLimit);
        if (got < 0) {
            check.status = EncodingCheck::Status::Unreadable;
            check.error = file.error();
            return check;
        }
        if (got == 0) {
            valid = validator.Finish();
            break;
        }
        done += got;
        if (!validator.Take(buffer.get(), static_cast<size_t>(got))) {
            valid = false;
            break;
        }
        if (progress && !progress(done, file.Size())) {
            check.status = EncodingCheck::Status::Stopped;
            return check;
        }
    }
    check.fourByteCharacters = validator.fourByteCharacters();
    if (!valid) {
        check.status = validator.fault() == EncodingValidator::Fault::ZeroByte ? EncodingCheck::Status::NotText
                                                                               : EncodingCheck::Status::NotUtf8;
        check.offset = detected.bomLength + validator.faultOffset();
    }
    return check;
}
