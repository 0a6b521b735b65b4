#include "runtime/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace {

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

int GbkLength(const unsigned char* t, size_t available) {
    const unsigned char lead = t[0];
    if (lead < 0x81 || lead == 0xFF || available < 2) return 1;
    const unsigned char second = t[1];
    if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
    if (InRange(second, 0x30, 0x39) && available >= 4 && InRange(t[2], 0x81, 0xFE) && InRange(t[3], 0x30, 0x39))
        return 4;
    return 1;
}

// The length of a well-formed UTF-8 sequence at t, or 0 when the bytes there are not one (overlong
// forms, surrogates and code points past U+10FFFF are not).
int Utf8SequenceLength(const unsigned char* t, size_t available) {
    const unsigned char lead = t[0];
    if (lead < 0x80) return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(length)) return 0;
    if (!InRange(t[1], low, high)) return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(t[i])) return 0;
    return length;
}

unsigned Utf16Unit(TextEncoding encoding, const unsigned char* t) {
    return encoding == TextEncoding::Utf16Le ? t[0] | (t[1] << 8) : (t[0] << 8) | t[1];
}

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Whether the available bytes at t (fewer than the sequence their first byte begins needs) start a
// well-formed UTF-8 sequence: a character cut by the end of a sample.
bool StartsUtf8Sequence(const unsigned char* t, size_t available) {
    unsigned char padded[4] = {0x80, 0x80, 0x80, 0x80};
    std::memcpy(padded, t, std::min<size_t>(available, 4));
    // The second byte's range is narrower after E0 and F0; a stand-in from it keeps the question to
    // the bytes that are there.
    if (available == 1 && padded[0] == 0xE0) padded[1] = 0xA0;
    if (available == 1 && padded[0] == 0xF0) padded[1] = 0x90;
    const int length = Utf8SequenceLength(padded, 4);
    return length != 0 && available < static_cast<size_t>(length);
}

// Valid UTF-8 holding at least one multi-byte character. A sequence cut by the end of a sample that
// is not the whole file is given the benefit of the doubt.
bool LooksLikeUtf8(const unsigned char* t, size_t length, bool atEnd) {
    bool multiByte = false;
    size_t i = 0;
    while (i < length) {
        if (t[i] < 0x80) {
            ++i;
            continue;
        }
        const int n = Utf8SequenceLength(t + i, length - i);
        if (n == 0) return !atEnd && multiByte && StartsUtf8Sequence(t + i, length - i);
        multiByte = true;
        i += static_cast<size_t>(n);
    }
    return multiByte;
}

// Steps over the whole GBK characters of b[0, n); returns where a character that may go on past n
// begins (n when none does). Stops early, setting *fourByte, at the first four-byte character.
size_t WalkGbk(const unsigned char* b, size_t n, bool* fourByte) {
    size_t i = 0;
    while (i < n) {
        if (b[i] < 0x81) {
            ++i;
            continue;
        }
        const size_t left = n - i;
        if (left < 4 && (left == 1 || InRange(b[i + 1], 0x30, 0x39))) return i;
        const int length = GbkLength(b + i, left);
        if (length == 4) {
            *fourByte = true;
            return n;
        }
        i += static_cast<size_t>(length);
    }
    return n;
}

}  // namespace

std::optional<DetectedEncoding> DetectEncoding(const unsigned char* head, size_t length, bool atEnd) {
    if (length >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        return DetectedEncoding{TextEncoding::Utf8, 3};
    if (length >= 2 && head[0] == 0xFF && head[1] == 0xFE) return DetectedEncoding{TextEncoding::Utf16Le, 2};
    if (length >= 2 && head[0] == 0xFE && head[1] == 0xFF) return DetectedEncoding{TextEncoding::Utf16Be, 2};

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
    WalkGbk(head, length, &fourByte);
    return DetectedEncoding{TextEncoding::Gbk, 0, fourByte};
}

int CharacterLength(TextEncoding encoding, const unsigned char* text, size_t available) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return GbkLength(text, available);
    case TextEncoding::Utf8: {
        const int n = Utf8SequenceLength(text, available);
        return n == 0 ? 1 : n;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        if (available < 2) return 1;
        if (available >= 4 && IsHighSurrogate(Utf16Unit(encoding, text)) &&
            IsLowSurrogate(Utf16Unit(encoding, text + 2)))
            return 4;
        return 2;
    }
    return 1;
}

size_t CutBefore(TextEncoding encoding, const unsigned char* text, size_t length, size_t limit) {
    if (limit >= length) return length;
    switch (encoding) {
    case TextEncoding::Gbk: {
        // A byte below 0x30 stands alone, so the position after the last one before the limit is a
        // boundary; from there, whole characters up to the limit.
        size_t start = limit;
        while (start > 0 && text[start - 1] >= 0x30) --start;
        size_t cut = start;
        while (cut < limit) {
            const size_t next = cut + static_cast<size_t>(GbkLength(text + cut, length - cut));
            if (next > limit) break;
            cut = next;
        }
        return cut;
    }
    case TextEncoding::Utf8: {
        // Back over at most three continuation bytes to the byte that begins the character the
        // limit falls in; the cut goes before it unless the limit is already between characters.
        size_t begin = limit;
        while (begin > 0 && limit - begin < 3 && IsContinuation(text[begin])) --begin;
        if (begin == limit) return limit;
        const int n = Utf8SequenceLength(text + begin, length - begin);
        if (n == 0 || begin + static_cast<size_t>(n) <= limit) return limit;  // broken bytes: any cut will do
        return begin;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        size_t cut = limit & ~size_t{1};
        if (cut >= 2 && cut + 2 <= length && IsHighSurrogate(Utf16Unit(encoding, text + cut - 2)) &&
            IsLowSurrogate(Utf16Unit(encoding, text + cut)))
            cut -= 2;
        return cut;
    }
    }
    return limit;
}

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return "GBK";
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16Le:
        return "UTF-16 LE";
    case TextEncoding::Utf16Be:
        return "UTF-16 BE";
    }
    return "";
}

const char* EncodingName(const DetectedEncoding& detected) {
    if (detected.encoding == TextEncoding::Gbk && detected.fourByteCharacters) return "GB18030";
    return EncodingName(detected.encoding);
}

EncodingValidator::EncodingValidator(TextEncoding encoding, bool chosen) : encoding_(encoding), chosen_(chosen) {}

bool EncodingValidator::Fail(Fault fault, int64_t offset) {
    fault_ = fault;
    faultOffset_ = offset;
    return false;
}

bool EncodingValidator::Take(const unsigned char* data, size_t length) {
    if (fault_ != Fault::None) return false;
    bool ok = true;
    switch (encoding_) {
    case TextEncoding::Utf8:
        if (!chosen_) {
            ok = TakeUtf8(data, length);
            break;
        }
        [[fallthrough]];
    case TextEncoding::Gbk:
        ok = TakeGbk(data, length);
        break;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        break;
    }
    taken_ += static_cast<int64_t>(length);
    return ok;
}

bool EncodingValidator::Finish() {
    if (fault_ != Fault::None) return false;
    // A UTF-8 sequence begun in the last block was never finished.
    if (encoding_ == TextEncoding::Utf8 && !chosen_ && carried_ > 0)
        return Fail(Fault::NotUtf8, taken_ - static_cast<int64_t>(carried_));
    return true;
}

bool EncodingValidator::TakeUtf8(const unsigned char* data, size_t length) {
    size_t i = 0;
    if (carried_ > 0) {
        // Complete the character the last block cut, with as many bytes as its first byte asks for.
        const int64_t start = taken_ - static_cast<int64_t>(carried_);
        while (carried_ < 4 && i < length && StartsUtf8Sequence(carry_, carried_)) carry_[carried_++] = data[i++];
        if (Utf8SequenceLength(carry_, carried_) != 0) {
            carried_ = 0;
        } else if (StartsUtf8Sequence(carry_, carried_)) {
            return true;  // still cut: this block was too short to finish it
        } else {
            carried_ = 0;
            return Fail(Fault::NotUtf8, start);
        }
    }
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    constexpr uint64_t kLowBits = 0x0101010101010101ull;
    while (i < length) {
        // Eight bytes at a time while they are ASCII and none is zero.
        while (i + 8 <= length) {
            uint64_t word;
            std::memcpy(&word, data + i, 8);
            if (((word | ((word - kLowBits) & ~word)) & kHighBits) != 0) break;
            i += 8;
        }
        if (i >= length) break;
        const unsigned char b = data[i];
        if (b == 0) return Fail(Fault::ZeroByte, taken_ + static_cast<int64_t>(i));
        if (b < 0x80) {
            ++i;
            continue;
        }
        const int n = Utf8SequenceLength(data + i, length - i);
        if (n != 0) {
            i += static_cast<size_t>(n);
            continue;
        }
        if (!StartsUtf8Sequence(data + i, length - i)) return Fail(Fault::NotUtf8, taken_ + static_cast<int64_t>(i));
        carried_ = length - i;
        std::memcpy(carry_, data + i, carried_);
        break;
    }
    return true;
}

bool EncodingValidator::TakeGbk(const unsigned char* data, size_t length) {
    if (const void* zero = std::memchr(data, 0, length))
        return Fail(Fault::ZeroByte, taken_ + (static_cast<const unsigned char*>(zero) - data));
    if (encoding_ != TextEncoding::Gbk || fourByte_) return true;
    size_t i = 0;
    if (carried_ > 0) {
        // The character the last block cut, finished with this block's first bytes.
        unsigned char joined[8];
        const size_t more = std::min<size_t>(length, 4);
        std::memcpy(joined, carry_, carried_);
        std::memcpy(joined + carried_, data, more);
        const size_t cut = WalkGbk(joined, carried_ + more, &fourByte_);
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
    const size_t cut = i + WalkGbk(data + i, length - i, &fourByte_);
    if (!fourByte_ && cut < length) {
        carried_ = length - cut;
        std::memcpy(carry_, data + cut, carried_);
    }
    return true;
}
