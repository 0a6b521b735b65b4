#pragma once
// What a stretch of the source weighs when pieces are sized in 字 or in the bytes of another encoding,
// and the source's characters converted into the pieces' encoding: part of the split's inner workings.
// Portable. Pieces sized in the source's own bytes never come here: their cuts are found from a little
// of the file around each one (CharacterCuts.h).

#include "runtime/EncodingForm.h"
#include "runtime/SourceWindow.h"
#include "runtime/Split.h"
#include "runtime/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace split_detail {

// Whether pieces of this choice must be weighed character by character.
inline bool Weighed(const SplitSource& source, const SplitChoice& choice) {
    return choice.unit == SizeUnit::Characters || ConvertsText(source.encoding.encoding, choice.encoding);
}

// What a piece may weigh besides its byte-order mark: the mark counts in bytes, not in 字.
inline int64_t PieceLimit(const SplitSource& source, const SplitChoice& choice, int64_t pieceSize) {
    const int64_t mark = choice.unit == SizeUnit::Kilobytes
                             ? static_cast<int64_t>(OutputByteOrderMark(source.encoding, choice.encoding).size())
                             : 0;
    return std::max<int64_t>(pieceSize - mark, 0);
}

// One character of the source as it is written in the pieces' encoding.
class CharacterConverter {
public:
    CharacterConverter(TextEncoding source, TextEncoding target)
        : source_(source), sourceForm_(FormOf(source)), target_(target), targetForm_(FormOf(target)) {}

    // Reads the character at text[0] (available > 0 bytes known; at least 4 unless the text ends
    // sooner), sets *length to its bytes and *character to it, and appends its form in the target to
    // *out. False when it has none (bytes that are no character of the source, or a character the
    // target cannot hold): "?" is appended instead.
    bool Convert(const unsigned char* text, size_t available, int* length, char32_t* character, std::string* out) {
        *length = CharacterLength(source_, text, available);
        const char32_t c = Decode(text, static_cast<size_t>(*length));
        *character = c;
        if (c == kNoCharacter || !Encode(c, out)) {
            *character = c == kNoCharacter ? char32_t{0xFFFD} : c;
            Encode(U'?', out);
            return false;
        }
        return true;
    }

private:
    static constexpr char32_t kNoCharacter = 0xFFFFFFFF;

    // The character of the length bytes at text, or kNoCharacter.
    char32_t Decode(const unsigned char* t, size_t length) {
        switch (source_) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            if (length < 2) return kNoCharacter;
            const auto unit = [this, t](size_t at) -> char32_t {
                return source_ == TextEncoding::Utf16Le ? t[at] | (t[at + 1] << 8) : (t[at] << 8) | t[at + 1];
            };
            const char32_t first = unit(0);
            if (length == 4) return 0x10000 + ((first - 0xD800) << 10) + (unit(2) - 0xDC00);
            return first >= 0xD800 && first <= 0xDFFF ? kNoCharacter : first;
        }
        case TextEncoding::Utf8: {
            if (t[0] < 0x80) return t[0];
            if (sourceForm_.wellFormedLength(t, length) != static_cast<int>(length)) return kNoCharacter;
            char32_t c = t[0] & (0x7F >> length);
            for (size_t j = 1; j < length; ++j) c = (c << 6) | (t[j] & 0x3F);
            return c;
        }
        case TextEncoding::Gbk:
            break;
        }
        if (t[0] < 0x80) return t[0];
        // GBK: what Windows makes of it; "?" (or U+FFFD for a four-byte character of GB18030) when the
        // bytes are no character there.
        const std::u16string decoded = sourceForm_.decodeEach(t, length);
        if (decoded == u"?" || decoded == u"\uFFFD" || decoded.empty()) return kNoCharacter;
        if (decoded.size() == 2) return 0x10000 + ((decoded[0] - 0xD800) << 10) + (decoded[1] - 0xDC00);
        return decoded.size() == 1 ? decoded[0] : kNoCharacter;
    }

    // Appends c in the target; false when the target cannot hold it.
    bool Encode(char32_t c, std::string* out) {
        switch (target_) {
        case TextEncoding::Utf8:
            if (c < 0x80) {
                *out += static_cast<char>(c);
            } else if (c < 0x800) {
                *out += static_cast<char>(0xC0 | (c >> 6));
                *out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *out += static_cast<char>(0xE0 | (c >> 12));
                *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *out += static_cast<char>(0xF0 | (c >> 18));
                *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *out += static_cast<char>(0x80 | (c & 0x3F));
            }
            return true;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            if (c >= 0x10000) {
                AppendUnit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), out);
                AppendUnit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)), out);
            } else {
                AppendUnit(static_cast<char16_t>(c), out);
            }
            return true;
        case TextEncoding::Gbk:
            break;
        }
        if (c < 0x80) {
            *out += static_cast<char>(c);
            return true;
        }
        units_.clear();
        if (c >= 0x10000) {
            units_ += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units_ += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units_ += static_cast<char16_t>(c);
        }
        size_t failedAt = 0;
        if (!targetForm_.encode(units_, &encoded_, &failedAt)) return false;
        *out += encoded_;
        return true;
    }

    void AppendUnit(char16_t unit, std::string* out) const {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        *out += target_ == TextEncoding::Utf16Be ? high : low;
        *out += target_ == TextEncoding::Utf16Be ? low : high;
    }

    TextEncoding source_;
    const EncodingForm& sourceForm_;
    TextEncoding target_;
    const EncodingForm& targetForm_;
    std::u16string units_;
    std::string encoded_;
};

// Weighs stretches of the source, whole characters at a time, reading it in order through its own
// buffer: in 字 (line breaks weigh nothing) or in bytes of the pieces' encoding. While the text is
// converted it notes the characters the pieces' encoding cannot hold, each once however often its
// stretch is weighed.
class Meter {
public:
    Meter(const SplitSource& source, const SplitChoice& choice)
        : source_(source.encoding.encoding),
          unit_(FormOf(source_).unit),
          size_(source.size),
          characters_(choice.unit == SizeUnit::Characters),
          converts_(ConvertsText(source.encoding.encoding, choice.encoding)),
          converter_(source_, OutputTextEncoding(source.encoding.encoding, choice.encoding)),
          asciiWeight_(converts_ ? FormOf(OutputTextEncoding(source.encoding.encoding, choice.encoding)).unit : 1),
          noted_(source.encoding.bomLength) {}

    bool Open(const std::filesystem::path& path) { return window_.Open(path, size_); }
    SystemError error() const { return window_.error(); }
    const Unconvertible& unconvertible() const { return unconvertible_; }

    // The weight of [from, to), both between characters; -1 when the file cannot be read.
    int64_t Weigh(int64_t from, int64_t to) {
        int64_t weight = 0;
        for (int64_t at = from; at < to;) {
            int length = 0;
            const int64_t w = Character(at, &length);
            if (w < 0) return -1;
            weight += w;
            at += length;
        }
        return weight;
    }

    // The end of the longest run of whole characters from `from` (before the file's end) that weighs
    // at most limit, at least one character; *weight its weight. -1 when the file cannot be read.
    int64_t Reach(int64_t from, int64_t limit, int64_t* weight) {
        *weight = 0;
        int64_t at = from;
        while (at < size_) {
            int length = 0;
            const int64_t w = Character(at, &length);
            if (w < 0) return -1;
            if (at > from && *weight + w > limit) break;
            *weight += w;
            at += length;
        }
        return at;
    }

private:
    // The weight of the character at `at` and its length; -1 when the file cannot be read.
    int64_t Character(int64_t at, int* length) {
        const int64_t to = std::min(size_, at + 4);
        if (!window_.Fill(at, to, kStreamCallLimit)) return -1;
        const unsigned char* text = window_.At(at);
        const auto available = static_cast<size_t>(window_.End() - at);
        // ASCII in GBK and UTF-8 at once, which every encoding holds: most line ends and all Latin text.
        if (unit_ == 1 && text[0] < 0x80) {
            *length = 1;
            if (at >= noted_) {
                if (text[0] == '\n') ++lines_;
                noted_ = at + 1;
            }
            return characters_ ? (text[0] == '\n' || text[0] == '\r' ? 0 : 1) : asciiWeight_;
        }
        if (!converts_) {
            *length = CharacterLength(source_, text, available);
            if (at >= noted_) {
                if (IsLineFeed(text, *length)) ++lines_;
                noted_ = at + *length;
            }
            return characters_ && IsLineBreak(text, *length) ? 0 : characters_ ? 1 : *length;
        }
        scratch_.clear();
        char32_t c = 0;
        const bool converted = converter_.Convert(text, available, length, &c, &scratch_);
        if (at >= noted_) {
            if (!converted) {
                if (unconvertible_.first.size() < kNamedUnconvertible)
                    unconvertible_.first.push_back({.character = c, .line = lines_});
                ++unconvertible_.count;
            }
            if (c == U'\n') ++lines_;
            noted_ = at + *length;
        }
        if (characters_) return c == U'\n' || c == U'\r' ? 0 : 1;
        return static_cast<int64_t>(scratch_.size());
    }

    bool IsLineFeed(const unsigned char* text, int length) const { return UnitValue(text, length) == '\n'; }
    bool IsLineBreak(const unsigned char* text, int length) const {
        const unsigned value = UnitValue(text, length);
        return value == '\n' || value == '\r';
    }
    // The value of a one-unit character, or none for a longer one.
    unsigned UnitValue(const unsigned char* text, int length) const {
        if (length != unit_) return 0xFFFFFFFF;
        if (unit_ == 1) return text[0];
        return source_ == TextEncoding::Utf16Le ? text[0] | (text[1] << 8) : (text[0] << 8) | text[1];
    }

    TextEncoding source_;
    int unit_;
    int64_t size_;
    bool characters_;
    bool converts_;
    CharacterConverter converter_;
    int64_t asciiWeight_;  // bytes of an ASCII character in the pieces
    int64_t noted_;      // characters before it have been counted in lines_ and unconvertible_
    int64_t lines_ = 1;  // the line of the character at noted_
    Unconvertible unconvertible_;
    std::string scratch_;
    FileWindow window_;
};

}  // namespace split_detail
