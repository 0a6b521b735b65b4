#pragma once
// The source's lines and chapter headings, and the cuts at line ends and by chapters found from them
// in one pass: part of the split's inner workings. Portable.

#include "runtime/ChapterHeadings.h"
#include "runtime/CharacterCuts.h"
#include "runtime/EncodingForm.h"
#include "runtime/HeadingLines.h"
#include "runtime/HeadingRules.h"
#include "runtime/HeadingScan.h"
#include "runtime/SourceWindow.h"
#include "runtime/Split.h"
#include "runtime/SplitMeasure.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace split_detail {

// One line of a file: [start, end), end past its line feed or at the file's end.
struct Line {
    int64_t start = 0;
    int64_t end = 0;
    bool heading = false;
    const unsigned char* bytes = nullptr;  // the line's bytes when it is a heading, until the next line is read
    int64_t length = 0;                    // of those bytes, the line feed left out
};

// Reads a file's text line by line, in order, through one buffer. A line feed is 0x0A in GBK and UTF-8
// (no byte of a multi-byte character is), the unit 0x000A in UTF-16.
class LineReader {
public:
    enum class Result { Line, End, Failed };

    // rules: what counts as a heading; null, the built-in rule alone.
    LineReader(const SplitSource& source, bool findHeadings, const HeadingRules* rules)
        : encoding_(source.encoding.encoding),
          form_(FormOf(encoding_)),
          size_(source.size),
          pos_(source.encoding.bomLength),
          findHeadings_(findHeadings),
          rules_(rules),
          // As NextLine tests them: lines of at most kHeadingMaxBytes + 2 bytes, the line feed included.
          lineFilter_(encoding_, rules ? rules->FirstPairs(encoding_) : &HeadingFirstPairs(encoding_),
                      kHeadingMaxBytes + 2) {}

    bool Open(const std::filesystem::path& path) { return window_.Open(path, size_); }
    SystemError error() const { return scanFailed_ ? scan_->error() : window_.error(); }

    // Has the headings of a GBK or UTF-8 file of at least two parts found ahead by threads
    // (HeadingScan.h), for the runs of Next; without threads to be had, the lines are read as before.
    void ScanAhead(const std::filesystem::path& path, int64_t part) {
        if (!findHeadings_ || form_.unit != 1 || part <= 0 || size_ - pos_ < 2 * part) return;
        auto scan = std::make_unique<HeadingScan>(encoding_, pos_, size_, rules_, part);
        if (scan->Start(path)) scan_ = std::move(scan);
    }

    // The next line; or, when `merge` says so, the next lines up to the first that is a heading, that
    // ends past horizon, or that is not wholly in the buffer, as one line: the planner needs no more
    // of a run of lines that are no headings and that end no piece.
    Result Next(Line* line, bool merge = false, int64_t horizon = INT64_MAX) {
        if (merge && scan_) return NextRun(line, horizon);
        const Result result = NextLine(line);
        if (result != Result::Line || !merge || line->heading || line->end > horizon || !findHeadings_) return result;
        int64_t pos = line->end;
        if (form_.unit == 1) {
            line->end = pos_ = pos + static_cast<int64_t>(PassLines(pos, std::min(window_.End(), horizon)));
            return result;
        }
        const int64_t head = static_cast<int64_t>(kHeadingMaxBytes) + 2 * form_.unit;
        while (pos < size_) {
            const int64_t end = FindLineFeed(pos);
            if (end < 0 || end > horizon) break;
            // A heading unticked is still no line to pass over: the line is read again on its own.
            const auto length = static_cast<size_t>(end - pos - form_.unit);
            if (end - pos <= head && (rules_ ? rules_->Match(encoding_, window_.At(pos), length).has_value()
                                             : IsChapterHeading(encoding_, window_.At(pos), length)))
                break;
            pos = end;
        }
        line->end = pos_ = pos;
        return result;
    }

private:
    // Next's run from the headings found ahead: the heading that begins here, or the lines up to the
    // next heading, or, when that is past horizon, up to the last line end by horizon, or the line
    // that passes it. Only those bytes are read.
    Result NextRun(Line* line, int64_t horizon) {
        if (pos_ >= size_) return Result::End;
        HeadingScan::Heading heading;
        const HeadingScan::Result found = scan_->Next(pos_, &heading);
        if (found == HeadingScan::Result::Failed) {
            scanFailed_ = true;
            return Result::Failed;
        }
        if (found == HeadingScan::Result::Found && heading.start == pos_) {
            *line = {.start = heading.start,
                     .end = heading.end,
                     .heading = true,
                     .bytes = heading.bytes,
                     .length = heading.length};
            pos_ = heading.end;
            return Result::Line;
        }
        const int64_t next = found == HeadingScan::Result::Found ? heading.start : size_;
        int64_t end = next;
        if (next > horizon) {
            end = LastLineEndBefore(window_, form_, pos_, horizon, 4 << 10, [](int64_t needed) { return needed; });
            if (end == pos_) end = FirstLineEnd(horizon, next);
            if (end < 0) return Result::Failed;
        }
        *line = {.start = pos_, .end = end};
        pos_ = end;
        return Result::Line;
    }

    // GBK and UTF-8: the end of the first line feed in [from, to), to when there is none; -1 when the
    // file cannot be read.
    int64_t FirstLineEnd(int64_t from, int64_t to) {
        while (from < to) {
            const int64_t stop = std::min(to, from + kStreamCallLimit);
            if (!window_.Fill(from, stop, stop - from)) return -1;
            const void* feed = std::memchr(window_.At(from), '\n', static_cast<size_t>(stop - from));
            if (feed) return from + (static_cast<const unsigned char*>(feed) - window_.At(from)) + 1;
            from = stop;
        }
        return to;
    }

    Result NextLine(Line* line) {
        if (pos_ >= size_) return Result::End;
        const int64_t start = pos_;
        const int64_t feedLength = form_.unit;
        // Enough of the line to see the line feed that ends a heading, carriage return and all.
        const int64_t head = static_cast<int64_t>(kHeadingMaxBytes) + 2 * feedLength;
        if (!window_.Fill(start, std::min(size_, start + head), kStreamCallLimit)) return Result::Failed;
        int64_t end = FindLineFeed(start);
        // No line feed in the buffer: a line longer than any heading, or the last line.
        for (int64_t from = SearchEnd(start); end < 0 && from + feedLength <= size_; from = SearchEnd(from)) {
            if (!window_.Fill(from, from + feedLength, kStreamCallLimit)) return Result::Failed;
            end = FindLineFeed(from);
        }
        const bool fed = end >= 0;
        if (!fed) end = size_;
        *line = {.start = start, .end = end};
        if (findHeadings_ && end - start <= head) {
            if (!window_.Fill(start, end, kStreamCallLimit)) return Result::Failed;
            line->bytes = window_.At(start);
            line->length = end - start - (fed ? feedLength : 0);
            const auto length = static_cast<size_t>(line->length);
            line->heading = rules_ ? rules_->Match(encoding_, line->bytes, length) && !rules_->Excluded(start)
                                   : IsChapterHeading(encoding_, line->bytes, length);
        }
        pos_ = end;
        return Result::Line;
    }

    // GBK and UTF-8: the lines of the buffer from pos (a line's start) that end by `to` and are no
    // headings, only those that may begin one (HeadingLines.h) tested; the bytes they take.
    size_t PassLines(int64_t pos, int64_t to) const {
        if (to <= pos) return 0;
        const unsigned char* text = window_.At(pos);
        const auto length = static_cast<size_t>(to - pos);
        size_t start = 0;
        size_t end = 0;
        while (lineFilter_.Next(text, start, length, &start, &end)) {
            // A heading unticked is still no line to pass over: the line is read again on its own.
            const size_t lineLength = end - start - 1;
            if (rules_ ? rules_->Match(encoding_, text + start, lineLength).has_value()
                       : IsChapterHeading(encoding_, text + start, lineLength))
                return start;
            start = end;
        }
        return start;
    }

    // Where a search from `from` stops in the buffer: for UTF-16 the last whole unit.
    int64_t SearchEnd(int64_t from) const {
        const int64_t end = window_.End();
        // A unit is 1 or 2 bytes: a mask, not a division, on every line.
        return end - ((end - from) & (form_.unit - 1));
    }

    // The end of the first line feed in the buffer from `from` (a character boundary), or -1.
    int64_t FindLineFeed(int64_t from) const {
        const size_t end = LineFeedEnd(form_, window_.At(from), 0, static_cast<size_t>(SearchEnd(from) - from));
        return end == SIZE_MAX ? -1 : from + static_cast<int64_t>(end);
    }

    TextEncoding encoding_;
    const EncodingForm& form_;
    int64_t size_;
    int64_t pos_;
    bool findHeadings_;
    const HeadingRules* rules_;
    HeadingLineFilter lineFilter_;
    FileWindow window_;
    std::unique_ptr<HeadingScan> scan_;
    bool scanFailed_ = false;
};

// Finds the ends of the pieces at line ends or by chapters in one pass over the file's lines, with the
// cut between characters of CutFinder for a line longer than a piece, and hands each to a sink. Pieces
// sized in 字 or in the bytes of another encoding are weighed line by line (Meter) as they are read.
class LineCutPlanner {
public:
    // Takes the end of each piece in turn and, when pieces are named by headings, the name of its
    // first heading (empty when it has none). False stops the pass.
    using Sink = std::function<bool(int64_t end, std::u16string heading)>;
    enum class Result { Done, Stopped, ReadFailed };

    // choice: the mode, and what the piece size counts in which encoding (its naming is nameByHeadings).
    // scanPart: the part of the file each thread finding headings ahead takes (kHeadingScanPart), 0 to
    // read the lines one after the other.
    LineCutPlanner(const SplitSource& source, int64_t pieceSize, const SplitChoice& choice, bool nameByHeadings,
                   Sink sink, const SplitControl* control = nullptr, const HeadingRules* rules = nullptr,
                   int64_t scanPart = kHeadingScanPart)
        : control_(control),
          scanPart_(scanPart),
          source_(source),
          mode_(choice.mode),
          nameByHeadings_(nameByHeadings && choice.mode != SplitMode::BySizeAtLineEnds),
          limit_(PieceLimit(source, choice, pieceSize)),
          sink_(std::move(sink)),
          start_(source.encoding.bomLength),
          weighed_(Weighed(source, choice)),
          lines_(source, choice.mode != SplitMode::BySizeAtLineEnds, rules),
          characterCuts_(source, limit_),
          meter_(source, choice) {}

    Result Run() {
        if (!lines_.Open(source_.path) || !characterCuts_.Open(source_.path) ||
            (weighed_ && !meter_.Open(source_.path))) {
            error_ = lines_.error() != 0 ? lines_.error()
                     : characterCuts_.error() != 0 ? characterCuts_.error()
                                                   : meter_.error();
            return Result::ReadFailed;
        }
        // Pieces weighed line by line take every line.
        if (!weighed_ && mode_ != SplitMode::BySizeAtLineEnds) lines_.ScanAhead(source_.path, scanPart_);
        Line line;
        int64_t asked = 0;
        for (int64_t n = 1;; ++n) {
            // A planning pass is asked now and then whether to go on, and tells how far it is.
            if (control_ && (n % kLinesBetweenQuestions == 0 || line.end - asked >= kBytesBetweenQuestions)) {
                asked = line.end;
                if (!Asked(line.end)) return Result::Stopped;
            }
            // Lines that are no headings and end no piece are taken a run at a time, where each would
            // only move the end of the text read: not when pieces are weighed line by line, nor while
            // the preface's blankness still matters.
            const bool merge = !weighed_ && (mode_ != SplitMode::OneChapterEach || chapters_ > 0 || !prefaceBlank_);
            const int64_t horizon = mode_ == SplitMode::OneChapterEach || limit_ > INT64_MAX - startWeight_
                                        ? INT64_MAX
                                        : startWeight_ + limit_;
            const LineReader::Result result = lines_.Next(&line, merge, horizon);
            if (result == LineReader::Result::End) break;
            if (result == LineReader::Result::Failed) {
                error_ = lines_.error();
                return Result::ReadFailed;
            }
            if (!Take(line)) {
                error_ = weighed_ ? meter_.error() : characterCuts_.error();
                return Result::ReadFailed;
            }
            if (stopped_) return Result::Stopped;
        }
        if (start_ < source_.size) Cut(source_.size, 0);
        return stopped_ ? Result::Stopped : Result::Done;
    }

    int64_t chapters() const { return chapters_; }
    // What the pieces' encoding cannot hold, when the text is converted.
    const Unconvertible& unconvertible() const { return meter_.unconvertible(); }
    SystemError error() const { return error_; }

private:
    static constexpr int64_t kLinesBetweenQuestions = 4096;
    static constexpr int64_t kBytesBetweenQuestions = int64_t{4} << 20;

    bool Asked(int64_t done) const {
        if (control_->stopRequested && control_->stopRequested()) return false;
        if (control_->progress) control_->progress({0, 0, done, source_.size});
        return true;
    }

    // Takes the next line; false when the file cannot be read.
    bool Take(const Line& line) {
        // Weights: positions in bytes, or the weight of the text before them when pieces are weighed.
        const int64_t lineStart = weight_;
        if (weighed_) {
            const int64_t w = meter_.Weigh(line.start, line.end);
            if (w < 0) return false;
            weight_ += w;
        } else {
            weight_ = line.end;
        }
        if (line.heading) {
            ++chapters_;
            const bool endsPiece = line.start > start_ && HeadingEndsPiece();
            lastHeading_ = line.start;
            lastHeadingWeight_ = lineStart;
            if (nameByHeadings_) lastHeadingLine_.assign(reinterpret_cast<const char*>(line.bytes), line.length);
            if (pieceHeading_ < start_) {
                pieceHeading_ = line.start;
                pieceHeadingLine_ = lastHeadingLine_;
            }
            if (endsPiece) Cut(line.start, lineStart);
        } else if (chapters_ == 0 && !IsBlankLine(line)) {
            prefaceBlank_ = false;
        }
        if (mode_ == SplitMode::OneChapterEach) return true;
        while (weight_ - startWeight_ > limit_) {
            if (mode_ == SplitMode::ByChapters && lastHeading_ > start_) {
                Cut(lastHeading_, lastHeadingWeight_);
            } else if (lineEnd_ > start_) {
                Cut(lineEnd_, lineEndWeight_);
            } else if (weighed_) {
                int64_t w = 0;
                const int64_t cut = meter_.Reach(start_, limit_, &w);
                if (cut < 0) return false;
                Cut(cut, startWeight_ + w);
            } else {
                const int64_t cut = characterCuts_.Cut(start_);
                if (cut < 0) return false;
                Cut(cut, cut);
            }
        }
        lineEnd_ = line.end;
        lineEndWeight_ = weight_;
        return true;
    }

    // Whether a heading after the piece's start begins the next piece.
    bool HeadingEndsPiece() const {
        switch (mode_) {
        case SplitMode::OneChapterEach:
            return chapters_ > 1 || !prefaceBlank_;
        case SplitMode::ByChapters:
            return midChapter_;
        case SplitMode::BySize:
        case SplitMode::BySizeAtLineEnds:
            break;
        }
        return false;
    }

    // A line of nothing but blanks (EncodingForm.h) and its line feed.
    bool IsBlankLine(const Line& line) const {
        if (!line.bytes) return false;
        const size_t length = static_cast<size_t>(line.length);
        return BlankPrefix(FormOf(source_.encoding.encoding), line.bytes, length) == length;
    }

    // Ends the piece at cut (whose weight is given), and begins the next one there.
    void Cut(int64_t cut, int64_t weight) {
        const bool named = nameByHeadings_ && pieceHeading_ >= start_ && pieceHeading_ < cut;
        if (!stopped_ && !sink_(cut, named ? HeadingName(pieceHeadingLine_) : std::u16string())) stopped_ = true;
        start_ = cut;
        startWeight_ = weight;
        midChapter_ = cut != lastHeading_;
        if (lastHeading_ >= cut) {
            pieceHeading_ = lastHeading_;
            pieceHeadingLine_ = lastHeadingLine_;
        }
    }

    std::u16string HeadingName(const std::string& line) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        return HeadingFileName(ChapterHeadingText(source_.encoding.encoding, bytes, line.size()));
    }

    const SplitControl* control_;
    int64_t scanPart_;
    const SplitSource& source_;
    SplitMode mode_;
    bool nameByHeadings_;
    int64_t limit_;
    Sink sink_;
    bool stopped_ = false;
    int64_t chapters_ = 0;
    SystemError error_ = 0;
    int64_t start_;             // where the piece being planned begins
    int64_t lineEnd_ = -1;      // the end of the last line read
    int64_t lastHeading_ = -1;  // where the last heading read begins
    // Their weights, and the weight of the text read.
    bool weighed_;
    int64_t startWeight_ = start_;
    int64_t lineEndWeight_ = -1;
    int64_t lastHeadingWeight_ = -1;
    int64_t weight_ = start_;
    std::string lastHeadingLine_;
    int64_t pieceHeading_ = -1;  // where the piece's first heading begins, when it has one
    std::string pieceHeadingLine_;
    bool midChapter_ = false;   // the piece begins inside a chapter cut for its size
    bool prefaceBlank_ = true;  // nothing but blank lines came before the first heading
    LineReader lines_;
    CutFinder characterCuts_;
    Meter meter_;
};

}  // namespace split_detail
