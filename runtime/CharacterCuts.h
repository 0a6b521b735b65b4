#pragma once
// Where a piece cut by size ends between two whole characters, or at the last line end that fits,
// found from a little of the source around the cut: part of the split's inner workings. Portable.

#include "runtime/EncodingForm.h"
#include "runtime/SourceWindow.h"
#include "runtime/Split.h"
#include "runtime/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace split_detail {

// How far before a cut the search for a character boundary starts. In GBK a byte below 0x30 is needed
// there, and novels have a line break every few hundred bytes; when there is none the search walks
// from the piece's start instead.
constexpr int64_t kLookBack = 16 << 10;
// Bytes looked at past a cut: enough to see whether the character before it ends there.
constexpr int64_t kLookAhead = 4;

// Where the last line feed of the file's [from, to) ends, looked for backwards step bytes at a time
// (each read through window asking for wanted(bytes) at least), so that little is read when it is near
// to; from when there is none, -1 when the file cannot be read. from begins a unit of form. No byte of a
// multi-byte GBK or UTF-8 character is 0x0A, so only whole units need comparing.
template <typename Wanted>
int64_t LastLineEndBefore(FileWindow& window, const EncodingForm& form, int64_t from, int64_t to, int64_t step,
                          Wanted wanted) {
    const size_t unit = static_cast<size_t>(form.unit);
    while (to > from) {
        int64_t at = std::max(from, to - step);
        // Units begin a whole number of units after from.
        at += (at - from) % form.unit;
        if (!window.Fill(at, to, wanted(to - at))) return -1;
        const unsigned char* text = window.At(at);
        const auto length = static_cast<size_t>(to - at);
        for (size_t end = length - length % unit; end >= unit; end -= unit)
            if (std::memcmp(text + end - unit, form.lineFeed.data(), unit) == 0) return at + static_cast<int64_t>(end);
        to = at;
    }
    return from;
}

// Finds where each piece ends, looking only at a little of the file around the cut.
class CutFinder {
public:
    // limit: the bytes a piece may hold besides its byte-order mark.
    CutFinder(const SplitSource& source, int64_t limit)
        : encoding_(source.encoding.encoding), form_(FormOf(encoding_)), size_(source.size), limit_(limit) {}

    bool Open(const std::filesystem::path& path) { return window_.Open(path, size_); }
    SystemError error() const { return window_.error(); }

    // The end of the piece that begins at pos when pieces end at line ends: after the last line feed
    // within the piece's limit, looked for backwards from the limit a little at a time, so that the
    // rest of the file is not read; Cut's when the piece would not hold one whole line. -1 when the
    // file cannot be read.
    int64_t CutAtLineEnd(int64_t pos) {
        if (limit_ >= size_ - pos) return size_;
        const int64_t end = LastLineEndBefore(window_, form_, pos, pos + limit_, kLookBack,
                                              [this](int64_t needed) { return Wanted(needed); });
        return end == pos ? Cut(pos) : end;
    }

    // The end of the piece that begins at pos, a character boundary before the end of the file: the
    // last boundary within the piece's limit, or the end of pos's character when not even that fits.
    // -1 when the file cannot be read.
    int64_t Cut(int64_t pos) {
        if (limit_ >= size_ - pos) return size_;
        const int64_t target = pos + limit_;
        int64_t from = std::max(pos, target - kLookBack);
        if ((from - pos) % form_.unit != 0) ++from;
        const int64_t to = std::min(size_, target + kLookAhead);
        if (!window_.Fill(from, to, Wanted(to - from))) return -1;
        int64_t start = from;
        if (from > pos) {
            const size_t found = CertainBoundary(form_, window_.At(from), static_cast<size_t>(target - from));
            if (found == static_cast<size_t>(target - from)) return CutWalkingFrom(pos, target);
            start = from + static_cast<int64_t>(found);
        }
        return Finish(pos, start, target, to);
    }

private:
    // Small pieces read a whole buffer at once, so that the next cuts are found in it; large ones read
    // only what the cut needs.
    int64_t Wanted(int64_t needed) const { return limit_ < kStreamCallLimit / 4 ? kStreamCallLimit : needed; }

    // The cut from start, a boundary at or after pos, with [start, to) in the window.
    int64_t Finish(int64_t pos, int64_t start, int64_t target, int64_t to) {
        const size_t length = static_cast<size_t>(to - start);
        const int64_t cut = start + static_cast<int64_t>(CutBefore(encoding_, window_.At(start), length,
                                                                   static_cast<size_t>(target - start)));
        if (cut > pos) return cut;
        return pos + CharacterLength(encoding_, window_.At(pos), length);
    }

    // No boundary was certain near the cut (a long stretch of GBK without a byte below 0x30): step from
    // pos, whole characters at a time, a buffer at a time.
    int64_t CutWalkingFrom(int64_t pos, int64_t target) {
        const int64_t last = std::min(size_, target + kLookAhead);
        int64_t start = pos;
        for (;;) {
            const int64_t to = std::min(last, start + kStreamCallLimit);
            if (!window_.Fill(start, to, to - start)) return -1;
            if (to == last) return Finish(pos, start, target, to);
            const size_t length = static_cast<size_t>(to - start);
            start += static_cast<int64_t>(CutBefore(encoding_, window_.At(start), length, length - kLookAhead));
        }
    }

    TextEncoding encoding_;
    const EncodingForm& form_;
    int64_t size_;
    int64_t limit_;
    FileWindow window_;
};

}  // namespace split_detail
