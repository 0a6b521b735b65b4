#include "runtime/BlankLineFilter.h"

#include "runtime/EncodingForm.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kNoLineEnd = SIZE_MAX;

// How the bytes begun compare with a sequence: 0 not its start, 1 its start, 2 all of it.
int Compare(const unsigned char* bytes, size_t size, std::string_view sequence) {
    if (size > sequence.size()) return 0;
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != static_cast<unsigned char>(sequence[i])) return 0;
    }
    return size == sequence.size() ? 2 : 1;
}

}  // namespace

BlankLineFilter::BlankLineFilter(TextEncoding encoding, ChunkBuffer& out) : form_(FormOf(encoding)), out_(out) {
    for (const std::string_view blank : form_.blanks) beginsBlankOrBreak_[static_cast<unsigned char>(blank[0])] = true;
    beginsBlankOrBreak_[static_cast<unsigned char>(form_.lineFeed[0])] = true;
    for (size_t k = 0; k < form_.blanks.size(); ++k) blanks_[k] = WordOf(form_.blanks[k]);
    lineFeed_ = WordOf(form_.lineFeed);
}

BlankLineFilter::Word BlankLineFilter::WordOf(std::string_view sequence) {
    unsigned char value[kWord] = {}, mask[kWord] = {};
    std::memcpy(value, sequence.data(), sequence.size());
    std::memset(mask, 0xFF, sequence.size());
    Word word;
    std::memcpy(&word.value, value, kWord);
    std::memcpy(&word.mask, mask, kWord);
    word.length = sequence.size();
    return word;
}

size_t BlankLineFilter::WholeBlankAt(const unsigned char* data) const {
    uint32_t bytes;
    std::memcpy(&bytes, data, kWord);
    for (const Word& blank : blanks_)
        if ((bytes & blank.mask) == blank.value) return blank.length;
    return 0;
}

bool BlankLineFilter::Begins(const unsigned char* data, const Word& word) {
    uint32_t bytes;
    std::memcpy(&bytes, data, kWord);
    return (bytes & word.mask) == word.value;
}

bool BlankLineFilter::Take(const unsigned char* data, size_t size) {
    if (form_.unit == 2) {
        if (haveOddByte_ && size > 0) {
            const unsigned char unit[2] = {oddByte_, data[0]};
            haveOddByte_ = false;
            Filter(unit, 2);
            ++data;
            --size;
        }
        if (size % 2 != 0) {
            oddByte_ = data[size - 1];
            haveOddByte_ = true;
            --size;
        }
    }
    Filter(data, size);
    return out_.ok();
}

void BlankLineFilter::Finish() {
    if (start_ == Start::Blanks && !pending_.empty() && !haveOddByte_) {
        ++removed_;
    } else if (start_ != Start::Text) {
        out_.Append(reinterpret_cast<const unsigned char*>(pending_.data()), pending_.size());
    }
    pending_.clear();
    if (haveOddByte_) out_.Append(&oddByte_, 1);
    haveOddByte_ = false;
}

bool BlankLineFilter::StepStart(unsigned char byte) {
    partial_[partialSize_++] = byte;
    bool begun = false;
    for (const std::string_view blank : form_.blanks) {
        const int found = Compare(partial_, partialSize_, blank);
        if (found == 2) {
            partialSize_ = 0;
            start_ = Start::Blanks;
            return false;
        }
        begun = begun || found == 1;
    }
    const int found = Compare(partial_, partialSize_, form_.lineFeed);
    if (found == 2) {
        partialSize_ = 0;
        start_ = Start::Blanks;
        return true;
    }
    begun = begun || found == 1;
    if (!begun) partialSize_ = 0;
    start_ = begun ? Start::Partial : Start::Text;
    return false;
}

size_t BlankLineFilter::LineEnd(const unsigned char* data, size_t from, size_t size) const {
    return LineFeedEnd(form_, data, from, size);
}

void BlankLineFilter::TakeAsText() {
    // The line's bytes from earlier chunks come first: when there are any, nothing of this chunk
    // before the line is still held.
    if (!pending_.empty()) out_.Append(reinterpret_cast<const unsigned char*>(pending_.data()), pending_.size());
    pending_.clear();
    partialSize_ = 0;
    start_ = Start::Text;
}

void BlankLineFilter::Filter(const unsigned char* data, size_t size) {
    // Lines of text are handed on in one piece up to the next blank line or the chunk's end.
    size_t emitted = 0;    // bytes before this are handed on or dropped
    size_t lineStart = 0;  // where the current line began (0 also when it began in an earlier chunk)
    size_t i = 0;
    while (i < size) {
        if (start_ == Start::Text) {
            i = LineEnd(data, i, size);
            if (i == kNoLineEnd) break;
            lineStart = i;
            start_ = Start::Blanks;
            continue;
        }
        if (pending_.size() + (i - lineStart) >= kMostPendingBlanks) {
            // Too long to hold: taken as a line of text, wherever the chunks happen to end.
            TakeAsText();
            continue;
        }
        if (partialSize_ == 0 && !beginsBlankOrBreak_[data[i]]) {
            // Most lines begin with text: no blank or line break starts with this byte.
            TakeAsText();
            continue;
        }
        if (partialSize_ == 0 && size - i >= kWord) {
            // Whole blanks and a whole line feed, each told by one comparison while the chunk holds
            // a word: the indent at once, and then the line either ends here, blank, or shows text.
            size_t at = i;
            for (size_t blank; size - at >= kWord && (blank = WholeBlankAt(data + at)) > 0;) at += blank;
            if (at > i) {
                i = at;
                start_ = Start::Blanks;
                continue;
            }
            if (!Begins(data + i, lineFeed_)) {
                TakeAsText();
                continue;
            }
            i += lineFeed_.length;
            out_.Append(data + emitted, lineStart - emitted);
            pending_.clear();
            emitted = lineStart = i;
            ++removed_;
            start_ = Start::Blanks;
            continue;
        }
        if (StepStart(data[i++])) {
            // A blank line with its line break: what came before it goes on, nothing of it.
            out_.Append(data + emitted, lineStart - emitted);
            pending_.clear();
            emitted = lineStart = i;
            ++removed_;
        } else if (start_ == Start::Text) {
            TakeAsText();
            // The byte that showed text may be the line feed that ends it (a lone GBK lead byte
            // before it, say): the search for the line's end begins with it.
            --i;
        }
    }
    if (start_ == Start::Text) {
        out_.Append(data + emitted, size - emitted);
        return;
    }
    out_.Append(data + emitted, lineStart - emitted);
    pending_.append(reinterpret_cast<const char*>(data + lineStart), size - lineStart);
}
