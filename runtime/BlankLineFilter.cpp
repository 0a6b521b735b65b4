#include "runtime/BlankLineFilter.h"

#include "runtime/EncodingForm.h"

#include <algorithm>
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
    longest_ = form_.lineFeed.size();
    for (const std::string_view blank : form_.blanks) longest_ = std::max(longest_, blank.size());
}

bool BlankLineFilter::StartsWithLineFeed(const unsigned char* data) const {
    return std::memcmp(data, form_.lineFeed.data(), form_.lineFeed.size()) == 0;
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
        if (partialSize_ == 0 && size - i >= longest_) {
            // Whole blanks and a whole line feed, while the chunk holds the longest of them: the
            // indent at once, and then the line either ends here, blank, or shows text.
            if (const size_t blanks = BlankPrefix(form_, data + i, size - i); blanks > 0) {
                i += blanks;
                start_ = Start::Blanks;
                continue;
            }
            if (!StartsWithLineFeed(data + i)) {
                TakeAsText();
                continue;
            }
            i += form_.lineFeed.size();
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
