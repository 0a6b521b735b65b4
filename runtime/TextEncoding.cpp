#include "runtime/TextEncoding.h"

#include "runtime/EncodingForm.h"

#include <algorithm>
#include <cstring>

namespace {

// Valid UTF-8 holding at least one multi-byte character. A sequence cut by the end of a sample that
// is not the whole file is given the benefit of the doubt.
bool LooksLikeUtf8(const unsigned char* t, size_t length, bool atEnd) {
    const EncodingForm& utf8 = FormOf(TextEncoding::Utf8);
    // Zero bytes have been told apart before: the run ends only where the bytes are not UTF-8.
    const size_t run = utf8.wellFormedRun(t, length);
    const bool multiByte = std::any_of(t, t + run, [](unsigned char b) { return b >= 0x80; });
    if (run == length) return multiByte;
    return !atEnd && multiByte && utf8.beginsWellFormed(t + run, length - run);
}

}  // namespace

std::optional<DetectedEncoding> DetectEncoding(const unsigned char* head, size_t length, bool atEnd) {
    // No byte-order mark begins another.
    for (const TextEncoding encoding : kTextEncodings) {
        const std::string_view bom = FormOf(encoding).bom;
        if (!bom.empty() && length >= bom.size() && std::memcmp(head, bom.data(), bom.size()) == 0)
            return DetectedEncoding{encoding, static_cast<int>(bom.size())};
    }

    // Only UTF-16 among these encodings holds zero bytes: the high byte of every ASCII character. A
    // unit of two zero bytes never occurs in it (but does in UTF-32 and in binary files), nor does an
    // odd length. Which byte order: line breaks tell best (0A 00 and 0D 00 are units of no script in the
    // other order); without them, where most zero bytes are (CJK characters U+xx00, such as 一 U+4E00,
    // put theirs on the other side, so this is the weaker sign).
    size_t zerosAtEven = 0, zerosAtOdd = 0, breaksLe = 0, breaksBe = 0;
    for (size_t i = 0; i + 1 < length; i += 2) {
        const unsigned char a = head[i], b = head[i + 1];
        if (a == 0 && b == 0) return std::nullopt;
        if (a == 0) ++zerosAtEven;
        if (b == 0) ++zerosAtOdd;
        if (b == 0 && (a == 0x0A || a == 0x0D)) ++breaksLe;
        if (a == 0 && (b == 0x0A || b == 0x0D)) ++breaksBe;
    }
    if (length % 2 == 1 && head[length - 1] == 0) ++zerosAtEven;
    if (zerosAtEven + zerosAtOdd > 0) {
        if (atEnd && length % 2 == 1) return std::nullopt;
        const bool littleEndian = breaksLe != breaksBe ? breaksLe > breaksBe : zerosAtOdd >= zerosAtEven;
        return DetectedEncoding{littleEndian ? TextEncoding::Utf16Le : TextEncoding::Utf16Be, 0};
    }
    if (LooksLikeUtf8(head, length, atEnd)) return DetectedEncoding{TextEncoding::Utf8, 0};
    bool fourByte = false;
    FormOf(TextEncoding::Gbk).findFourByte(head, length, &fourByte);
    return DetectedEncoding{TextEncoding::Gbk, 0, fourByte};
}

int CharacterLength(TextEncoding encoding, const unsigned char* text, size_t available) {
    return FormOf(encoding).characterLength(text, available);
}

size_t CutBefore(TextEncoding encoding, const unsigned char* text, size_t length, size_t limit) {
    if (limit >= length) return length;
    return FormOf(encoding).cutBefore(text, length, limit);
}

TextEncoding OutputTextEncoding(TextEncoding source, OutputEncoding output) {
    switch (output) {
    case OutputEncoding::Gbk: return TextEncoding::Gbk;
    case OutputEncoding::Utf8:
    case OutputEncoding::Utf8WithBom: return TextEncoding::Utf8;
    case OutputEncoding::Utf16LeWithBom: return TextEncoding::Utf16Le;
    case OutputEncoding::Unchanged: break;
    }
    return source;
}

std::string_view OutputByteOrderMark(const DetectedEncoding& source, OutputEncoding output) {
    switch (output) {
    case OutputEncoding::Gbk:
    case OutputEncoding::Utf8: return {};
    case OutputEncoding::Utf8WithBom:
    case OutputEncoding::Utf16LeWithBom: return FormOf(OutputTextEncoding(source.encoding, output)).bom;
    case OutputEncoding::Unchanged: break;
    }
    return source.bomLength != 0 ? FormOf(source.encoding).bom : std::string_view();
}

bool ConvertsText(TextEncoding source, OutputEncoding output) { return OutputTextEncoding(source, output) != source; }

const char* EncodingName(TextEncoding encoding) { return FormOf(encoding).name; }

const char* EncodingName(const DetectedEncoding& detected) {
    const EncodingForm& form = FormOf(detected.encoding);
    return detected.fourByteCharacters && form.fourByteName != nullptr ? form.fourByteName : form.name;
}

EncodingValidator::EncodingValidator(TextEncoding encoding, bool chosen, FourByte fourByte)
    : form_(FormOf(encoding)),
      checkSequences_(!chosen && form_.wellFormedLength != nullptr),
      tellFourByte_(fourByte == FourByte::Told) {}

bool EncodingValidator::Fail(Fault fault, int64_t offset) {
    fault_ = fault;
    faultOffset_ = offset;
    return false;
}

bool EncodingValidator::Take(const unsigned char* data, size_t length) {
    if (fault_ != Fault::None) return false;
    bool ok = true;
    if (checkSequences_) {
        ok = TakeWellFormed(data, length);
    } else if (!form_.zeroBytes) {
        ok = TakeZeroFree(data, length);
    }
    taken_ += static_cast<int64_t>(length);
    return ok;
}

bool EncodingValidator::Finish() {
    if (fault_ != Fault::None) return false;
    // A sequence begun in the last block was never finished.
    if (checkSequences_ && carried_ > 0) return Fail(Fault::NotUtf8, taken_ - static_cast<int64_t>(carried_));
    return true;
}

bool EncodingValidator::TakeWellFormed(const unsigned char* data, size_t length) {
    size_t i = 0;
    if (carried_ > 0) {
        // Complete the character the last block cut, with as many bytes as its first byte asks for.
        const int64_t start = taken_ - static_cast<int64_t>(carried_);
        while (carried_ < 4 && i < length && form_.beginsWellFormed(carry_, carried_)) carry_[carried_++] = data[i++];
        if (form_.wellFormedLength(carry_, carried_) != 0) {
            carried_ = 0;
        } else if (form_.beginsWellFormed(carry_, carried_)) {
            return true;  // still cut: this block was too short to finish it
        } else {
            carried_ = 0;
            return Fail(Fault::NotUtf8, start);
        }
    }
    i += form_.wellFormedRun(data + i, length - i);
    if (i == length) return true;
    if (data[i] == 0) return Fail(Fault::ZeroByte, taken_ + static_cast<int64_t>(i));
    if (!form_.beginsWellFormed(data + i, length - i)) return Fail(Fault::NotUtf8, taken_ + static_cast<int64_t>(i));
    carried_ = length - i;
    std::memcpy(carry_, data + i, carried_);
    return true;
}

bool EncodingValidator::TakeZeroFree(const unsigned char* data, size_t length) {
    if (const void* zero = std::memchr(data, 0, length))
        return Fail(Fault::ZeroByte, taken_ + (static_cast<const unsigned char*>(zero) - data));
    if (form_.findFourByte == nullptr || !tellFourByte_ || fourByte_) return true;
    size_t i = 0;
    if (carried_ > 0) {
        // The character the last block cut, finished with this block's first bytes.
        unsigned char joined[8];
        const size_t more = std::min<size_t>(length, 4);
        std::memcpy(joined, carry_, carried_);
        std::memcpy(joined + carried_, data, more);
        const size_t cut = form_.findFourByte(joined, carried_ + more, &fourByte_);
        if (cut < carried_) {
            // Cut again: this block was shorter than the character.
            const size_t kept = carried_ + more - cut;
            std::memmove(carry_, joined + cut, kept);
            carried_ = kept;
            return true;
        }
        i = cut - carried_;
        carried_ = 0;
    }
    if (fourByte_ || i >= length) return true;
    const size_t cut = i + form_.findFourByte(data + i, length - i, &fourByte_);
    if (!fourByte_ && cut < length) {
        carried_ = length - cut;
        std::memcpy(carry_, data + cut, carried_);
    }
    return true;
}
