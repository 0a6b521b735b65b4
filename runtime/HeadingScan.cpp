#include "runtime/HeadingScan.h"

#include "runtime/ChapterHeadings.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace split_detail {

namespace {

// The longest line that may be a heading, its line feed included.
constexpr int64_t kHeadingLine = static_cast<int64_t>(kHeadingMaxBytes) + 2;
// Two processors here, and reading is most of a part's time: more threads would only wait.
constexpr int kThreads = 2;

}  // namespace

HeadingScan::HeadingScan(TextEncoding encoding, int64_t from, int64_t size, const HeadingRules* rules, int64_t part)
    : encoding_(encoding),
      from_(from),
      size_(size),
      rules_(rules),
      part_(part),
      parts_(size > from ? (size - from + part - 1) / part : 0),
      filter_(encoding, rules ? rules->FirstPairs(encoding) : &HeadingFirstPairs(encoding),
              static_cast<size_t>(kHeadingLine)),
      slots_(static_cast<size_t>(kHeadingScanAhead)) {}

HeadingScan::~HeadingScan() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

bool HeadingScan::Start(const std::filesystem::path& path) {
    path_ = path;
    try {
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // One thread does as well, only slower; none, and the caller reads line by line.
    }
    return !threads_.empty();
}

void HeadingScan::Work() {
    InputFile file;
    const bool opened = file.Open(path_);
    std::unique_ptr<unsigned char[]> buffer;
    try {
        buffer.reset(new unsigned char[static_cast<size_t>(part_ + kHeadingLine + 1)]);
    } catch (const std::bad_alloc&) {
    }
    for (;;) {
        int64_t n = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || taken_ >= parts_ || taken_ < passed_ + kHeadingScanAhead; });
            if (stop_ || taken_ >= parts_) return;
            n = taken_++;
        }
        // The slot is this thread's until the part is done: its last part has been passed.
        Part& part = slots_[static_cast<size_t>(n % kHeadingScanAhead)];
        part.headings.clear();
        part.bytes.clear();
        part.failed = false;
        part.error = 0;
        if (!opened) {
            part.failed = true;
            part.error = file.error();
        } else if (!buffer) {
            part.failed = true;
            part.error = std::make_error_code(std::errc::not_enough_memory).value();
        } else {
            Scan(n, file, buffer.get(), &part);
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            part.done = true;
        }
        changed_.notify_all();
    }
}

bool HeadingScan::IsHeading(const unsigned char* line, size_t length, int64_t start) const {
    return rules_ ? rules_->Match(encoding_, line, length).has_value() && !rules_->Excluded(start)
                  : IsChapterHeading(encoding_, line, length);
}

// Part n holds the lines that begin at or after its first byte and before the next part's (the first
// line, for the first part), its first byte being from_ + n * part_. The byte before it is read too,
// to tell whether a line begins there, and enough past its end to see the line feed of any heading
// that begins in it.
void HeadingScan::Scan(int64_t n, InputFile& file, unsigned char* buffer, Part* part) const {
    const int64_t first = from_ + n * part_;
    const int64_t last = std::min(size_, first + part_);
    const int64_t readFrom = n == 0 ? first : first - 1;
    const int64_t readTo = std::min(size_, last + kHeadingLine);
    if (!file.Seek(readFrom)) {
        part->failed = true;
        part->error = file.error();
        return;
    }
    for (int64_t got = 0; got < readTo - readFrom;) {
        const int64_t read = file.Read(buffer + got, readTo - readFrom - got);
        if (read <= 0) {
            // 0: the file has become shorter than it was.
            part->failed = true;
            part->error = read < 0 ? file.error() : 0;
            return;
        }
        got += read;
    }
    const auto end = static_cast<size_t>(last - readFrom);  // lines beginning here are the next part's
    const auto to = static_cast<size_t>(readTo - readFrom);
    size_t line = 0;
    if (n > 0) {
        // A line feed is 0x0A, which no byte of a multi-byte character is.
        const void* feed = end > 1 ? std::memchr(buffer, '\n', end - 1) : nullptr;
        if (feed == nullptr) return;
        line = static_cast<size_t>(static_cast<const unsigned char*>(feed) - buffer) + 1;
    }
    const auto keep = [&](size_t start, size_t stop, size_t length) {
        part->headings.push_back({.start = readFrom + static_cast<int64_t>(start),
                                  .end = readFrom + static_cast<int64_t>(stop),
                                  .at = part->bytes.size(),
                                  .length = length});
        part->bytes.append(reinterpret_cast<const char*>(buffer + start), length);
    };
    while (line < end) {
        size_t start = 0;
        size_t stop = 0;
        if (!filter_.Next(buffer, line, to, &start, &stop)) {
            // The last line of the file, without a line feed, when it begins in this part.
            if (readTo == size_ && start < end && start < to && static_cast<int64_t>(to - start) <= kHeadingLine &&
                IsHeading(buffer + start, to - start, readFrom + static_cast<int64_t>(start)))
                keep(start, to, to - start);
            return;
        }
        if (start >= end) return;
        if (IsHeading(buffer + start, stop - start - 1, readFrom + static_cast<int64_t>(start)))
            keep(start, stop, stop - start - 1);
        line = stop;
    }
}

HeadingScan::Result HeadingScan::Next(int64_t pos, Heading* heading) {
    while (passed_ < parts_) {
        Part& part = slots_[static_cast<size_t>(passed_ % kHeadingScanAhead)];
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&part] { return part.done; });
        }
        if (part.failed) {
            error_ = part.error;
            return Result::Failed;
        }
        while (index_ < part.headings.size() && part.headings[index_].start < pos) ++index_;
        if (index_ < part.headings.size()) {
            const Found& found = part.headings[index_];
            *heading = {.start = found.start,
                        .end = found.end,
                        .bytes = reinterpret_cast<const unsigned char*>(part.bytes.data()) + found.at,
                        .length = static_cast<int64_t>(found.length)};
            return Result::Found;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            part.done = false;
            ++passed_;
            index_ = 0;
        }
        changed_.notify_all();
    }
    return Result::None;
}

}  // namespace split_detail
