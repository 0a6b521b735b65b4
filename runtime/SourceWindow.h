#pragma once
// The source of a split read by position: part of the split's inner workings (SplitPlanner.cpp,
// PieceWriter.cpp), not for use elsewhere. Portable.

#include "runtime/StreamFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace split_detail {

// Reads bytes of a file by position into a buffer of at most kStreamCallLimit bytes, keeping what it
// read for the next question that falls inside it.
class FileWindow {
public:
    bool Open(const std::filesystem::path& path, int64_t size) {
        size_ = size;
        start_ = end_ = position_ = 0;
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
        // Read on from where the last read ended without moving there: a call less for every buffer of
        // a copy in order.
        if (from != position_ && !file_.Seek(from)) {
            position_ = -1;
            error_ = file_.error();
            return false;
        }
        start_ = end_ = position_ = from;
        int64_t got = 0;
        while (got < length) {
            const int64_t n = file_.Read(buffer_.get() + got, length - got);
            if (n < 0) {
                position_ = -1;
                error_ = file_.error();
                return false;
            }
            if (n == 0) break;
            got += n;
        }
        end_ = position_ = from + got;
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
    int64_t position_ = 0;  // the file's reading position, -1 when not known
    SystemError error_ = 0;
};

}  // namespace split_detail
