#pragma once
// The chapter headings of a GBK or UTF-8 file found ahead of the split's planner by two threads, each
// taking the next few MiB of the file: whether a line is a heading depends on its own bytes and where
// it begins only, so the file's parts can be looked at in any order. The planner then goes from
// heading to heading instead of from line to line. Part of the split's inner workings. Portable.

#include "runtime/HeadingLines.h"
#include "runtime/HeadingRules.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace split_detail {

// The part of the file each thread takes at a time, and how many parts may be found ahead of the
// planner (whose lists are kept until it has passed them).
#ifdef TARNEL_SMALL_BLOCKS
// The fuzzed build takes tiny parts, so that short texts are planned on the threads, their parts ending
// anywhere.
inline constexpr int64_t kHeadingScanPart = 64;
#else
inline constexpr int64_t kHeadingScanPart = int64_t{2} << 20;
#endif
inline constexpr int64_t kHeadingScanAhead = 4;

class HeadingScan {
public:
    // A heading line: [start, end), end past its line feed or at the file's end, and its bytes without
    // the line feed.
    struct Heading {
        int64_t start = 0;
        int64_t end = 0;
        const unsigned char* bytes = nullptr;  // until the next question
        int64_t length = 0;
    };
    enum class Result { Found, None, Failed };

    // encoding: GBK or UTF-8. Text begins at `from` (past the byte-order mark); rules: null, the
    // built-in rule alone. part: the bytes of a part (tests take small ones).
    HeadingScan(TextEncoding encoding, int64_t from, int64_t size, const HeadingRules* rules, int64_t part);
    ~HeadingScan();
    HeadingScan(const HeadingScan&) = delete;
    HeadingScan& operator=(const HeadingScan&) = delete;

    // Starts the threads; false when none can be had (nothing was started then).
    bool Start(const std::filesystem::path& path);

    // The first heading that begins at or after pos (never less than the last pos asked about): Found,
    // None when there is none before the end, or Failed (with error(); 0 when the file has become
    // shorter than its size).
    Result Next(int64_t pos, Heading* heading);
    SystemError error() const { return error_; }

private:
    struct Found {
        int64_t start;
        int64_t end;
        size_t at;  // of its bytes in the part's `bytes`
        size_t length;
    };
    struct Part {
        bool done = false;
        bool failed = false;
        SystemError error = 0;
        std::vector<Found> headings;
        std::string bytes;
    };

    void Work();
    // Finds the headings of part n into *part, with the thread's own file and buffer.
    void Scan(int64_t n, InputFile& file, unsigned char* buffer, Part* part) const;
    bool IsHeading(const unsigned char* line, size_t length, int64_t start) const;

    TextEncoding encoding_;
    int64_t from_;
    int64_t size_;
    const HeadingRules* rules_;
    int64_t part_;
    int64_t parts_;
    HeadingLineFilter filter_;
    std::filesystem::path path_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Part> slots_;  // part n in slot n % kHeadingScanAhead
    int64_t taken_ = 0;        // the next part a thread takes
    int64_t passed_ = 0;       // the parts the planner is done with
    bool stop_ = false;
    std::vector<std::thread> threads_;

    // The planner's place: in part passed_, its heading `index`.
    size_t index_ = 0;
    SystemError error_ = 0;
};

}  // namespace split_detail
