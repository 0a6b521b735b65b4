#include "runtime/Split.h"

#include "runtime/TextOps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// How far before a cut the search for a character boundary starts. In GBK a byte below 0x30 is needed
// there, and novels have a line break every few hundred bytes; when there is none the search walks
// from the piece's start instead.
constexpr int64_t kLookBack = 16 << 10;
// Bytes looked at past a cut: enough to see whether the character before it ends there.
constexpr int64_t kLookAhead = 4;

int DecimalDigits(int64_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// The first offset in text[0, length) that begins a character whatever came before it, or length when
// there is none. For UTF-16 text[0] lies at an even offset from the text's start.
size_t CertainBoundary(TextEncoding encoding, const unsigned char* text, size_t length) {
    switch (encoding) {
    case TextEncoding::Gbk:
        // No byte of a multi-byte character is below 0x30: such a byte stands alone.
        for (size_t i = 0; i < length; ++i)
            if (text[i] < 0x30) return i;
        return length;
    case TextEncoding::Utf8:
        // Only continuation bytes follow the first byte of a sequence.
        for (size_t i = 0; i < length; ++i)
            if ((text[i] & 0xC0) != 0x80) return i;
        return length;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
        // A unit that is not a low surrogate never ends a pair.
        const size_t high = encoding == TextEncoding::Utf16Le ? 1 : 0;
        for (size_t i = 0; i + 1 < length; i += 2)
            if ((text[i + high] & 0xFC) != 0xDC) return i;
        return length;
    }
    }
    return length;
}

// Reads bytes of a file by position into a buffer of at most kStreamCallLimit bytes, keeping what it
// read for the next question that falls inside it.
class FileWindow {
public:
    bool Open(const ByteText& path, int64_t size) {
        size_ = size;
        if (!file_.Open(path)) {
            error_ = file_.error();
            return false;
        }
        return true;
    }

    // Makes [from, to) available, reading up to wanted bytes from `from` when it must read (to - from
    // <= wanted <= kStreamCallLimit). False when the file cannot be read or is shorter than its size was.
    bool Fill(int64_t from, int64_t to, int64_t wanted) {
        if (from >= start_ && to <= end_) return true;
        const int64_t length = std::min(std::max(wanted, to - from), size_ - from);
        if (!file_.Seek(from)) {
            error_ = file_.error();
            return false;
        }
        start_ = end_ = from;
        int64_t got = 0;
        while (got < length) {
            const int64_t n = file_.Read(buffer_.get() + got, length - got);
            if (n < 0) {
                error_ = file_.error();
                return false;
            }
            if (n == 0) break;
            got += n;
        }
        end_ = from + got;
        // Short of what was asked for: the file has shrunk since it was looked at (no system error).
        if (end_ < to) error_ = 0;
        return end_ >= to;
    }

    const unsigned char* At(int64_t offset) const { return buffer_.get() + (offset - start_); }
    int64_t End() const { return end_; }
    SystemError error() const { return error_; }

private:
    InputFile file_;
    int64_t size_ = 0;
    std::unique_ptr<unsigned char[]> buffer_{new unsigned char[kStreamCallLimit]};
    int64_t start_ = 0;
    int64_t end_ = 0;
    SystemError error_ = 0;
};

// Finds where each piece ends, looking only at a little of the file around the cut.
class CutFinder {
public:
    CutFinder(const SplitSource& source, int64_t pieceSize)
        : encoding_(source.encoding.encoding),
          size_(source.size),
          limit_(std::max<int64_t>(pieceSize - source.encoding.bomLength, 0)) {}

    bool Open(const ByteText& path) { return window_.Open(path, size_); }
    SystemError error() const { return window_.error(); }

    // The end of the piece that begins at pos, a character boundary before the end of the file: the
    // last boundary within the piece's limit, or the end of pos's character when not even that fits.
    // -1 when the file cannot be read.
    int64_t Cut(int64_t pos) {
        if (limit_ >= size_ - pos) return size_;
        const int64_t target = pos + limit_;
        int64_t from = std::max(pos, target - kLookBack);
        if (IsUtf16() && (from - pos) % 2 != 0) ++from;
        const int64_t to = std::min(size_, target + kLookAhead);
        if (!window_.Fill(from, to, Wanted(to - from))) return -1;
        int64_t start = from;
        if (from > pos) {
            const size_t found = CertainBoundary(encoding_, window_.At(from), static_cast<size_t>(target - from));
            if (found == static_cast<size_t>(target - from)) return CutWalkingFrom(pos, target);
            start = from + static_cast<int64_t>(found);
        }
        return Finish(pos, start, target, to);
    }

private:
    bool IsUtf16() const { return encoding_ == TextEncoding::Utf16Le || encoding_ == TextEncoding::Utf16Be; }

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
    int64_t size_;
    int64_t limit_;
    FileWindow window_;
};

// Copies ranges of the source into pieces through one reused buffer, reading ahead in order.
class PieceCopier {
public:
    enum class Result { Copied, ReadFailed, WriteFailed };

    bool Open(const ByteText& path, int64_t size) { return window_.Open(path, size); }
    SystemError readError() const { return window_.error(); }

    Result Copy(int64_t from, int64_t to, OutputFile& out) {
        while (from < to) {
            if (!window_.Fill(from, from + 1, kStreamCallLimit)) return Result::ReadFailed;
            const int64_t chunk = std::min(to, window_.End()) - from;
            if (!out.Write(window_.At(from), chunk)) return Result::WriteFailed;
            from += chunk;
        }
        return Result::Copied;
    }

private:
    FileWindow window_;
};

}  // namespace

std::optional<int64_t> PieceSizeFromKb(double sizeInKb) {
    // Written so that NaN is refused too.
    if (!(sizeInKb > 1e-7)) return std::nullopt;
    const double bytes = std::trunc(sizeInKb * 1024.0);
    if (bytes < 1.0) return std::nullopt;
    constexpr double kLargest = 9.0e18;
    return bytes >= kLargest ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(bytes);
}

int PieceNumberWidth(int64_t count) { return count <= 99 ? 2 : DecimalDigits(count); }

ByteText PieceNumber(int64_t i, int digits) {
    ByteText number = ToText(i);
    if (number.size() < digits)
        number = ByteText(std::string(static_cast<size_t>(digits - number.size()), '0')) + number;
    return number;
}

ByteText PiecePath(const ByteText& folder, const ByteText& name, int64_t i, int digits) {
    return folder + kPieceSeparator + name + "_" + PieceNumber(i, digits) + ".txt";
}

ByteText PlannedPiecePath(const SplitPlan& plan, const ByteText& folder, const ByteText& name, int64_t i) {
    return PiecePath(folder, name, i, plan.digits);
}

bool PlanSplit(const SplitSource& source, int64_t pieceSize, SplitPlan* plan, SystemError* error,
               SplitChoice choice) {
    *plan = SplitPlan{.source = source, .pieceSize = pieceSize, .choice = choice};
    CutFinder cuts(source, pieceSize);
    if (!cuts.Open(source.path)) {
        *error = cuts.error();
        return false;
    }
    for (int64_t pos = source.encoding.bomLength; pos < source.size; ++plan->count) {
        pos = cuts.Cut(pos);
        if (pos < 0) {
            *error = cuts.error();
            return false;
        }
    }
    plan->digits = PieceNumberWidth(plan->count);
    return true;
}

SplitOutcome WritePieces(const SplitPlan& plan, const ByteText& folder, const ByteText& name,
                         const SplitControl& control) {
    SplitOutcome outcome;
    const SplitSource& source = plan.source;
    const auto sourceFailed = [&](SystemError error) {
        outcome.end = SplitOutcome::End::Failed;
        outcome.sourceFailed = true;
        outcome.failedPath = source.path;
        outcome.error = error;
        return outcome;
    };
    CutFinder cuts(source, plan.pieceSize);
    PieceCopier copier;
    if (!cuts.Open(source.path)) return sourceFailed(cuts.error());
    if (!copier.Open(source.path, source.size)) return sourceFailed(copier.readError());

    int bomLength = 0;
    const char* bom = source.encoding.bomLength != 0 ? ByteOrderMark(source.encoding.encoding, &bomLength) : nullptr;
    int64_t pos = source.encoding.bomLength;
    for (int64_t i = 1; i <= plan.count && pos < source.size; ++i) {
        if (control.stopRequested && control.stopRequested()) {
            outcome.end = SplitOutcome::End::Stopped;
            return outcome;
        }
        const int64_t cut = cuts.Cut(pos);
        if (cut < 0) return sourceFailed(cuts.error());

        OutputFile piece;
        const ByteText path = PlannedPiecePath(plan, folder, name, i);
        bool written = piece.Create(path, OutputFile::Existing::Overwrite) && (!bom || piece.Write(bom, bomLength));
        if (written) {
            const PieceCopier::Result result = copier.Copy(pos, cut, piece);
            if (result == PieceCopier::Result::ReadFailed) return sourceFailed(copier.readError());
            written = result == PieceCopier::Result::Copied && piece.Finish();
        }
        if (written) {
            ++outcome.written;
        } else {
            // The piece's file, if it was made, goes with `piece` unless Finish kept it.
            piece.Discard();
            if (outcome.failed++ == 0) {
                outcome.failedPath = path;
                outcome.error = piece.error();
            }
            if (ErrorWillRepeat(piece.error())) {
                outcome.end = SplitOutcome::End::Failed;
                return outcome;
            }
        }
        pos = cut;
        if (control.progress) control.progress({outcome.written + outcome.failed, plan.count, pos, source.size});
    }
    return outcome;
}
