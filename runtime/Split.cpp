#include "runtime/Split.h"

#include "runtime/ChapterHeadings.h"
#include "runtime/EncodingForm.h"
#include "runtime/TextOps.h"
#include "runtime/Transcode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Whether the folder's last character is a path separator (see PathInFolder).
bool EndsWithSeparator(const ByteText& folder) {
    const std::string& bytes = folder.str();
    if (bytes.empty()) return false;
    if (bytes.back() == '/') return true;  // never the second byte of a double-byte character
#ifdef _WIN32
    if (bytes.back() != '\\') return false;
    // Only whole characters from the start tell whether this 0x5C stands alone.
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        i += b >= 0x81 && b <= 0xFE ? 2 : 1;
    }
    return i == bytes.size() - 1;
#else
    return false;
#endif
}

// Whether a file name ends in ".txt", in any case.
bool EndsWithTxt(std::u16string_view name) {
    if (name.size() < 4) return false;
    const std::u16string_view end = name.substr(name.size() - 4);
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return end[0] == u'.' && lower(end[1]) == u't' && lower(end[2]) == u'x' && lower(end[3]) == u't';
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
          form_(FormOf(encoding_)),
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

    LineReader(const SplitSource& source, bool findHeadings)
        : encoding_(source.encoding.encoding),
          form_(FormOf(encoding_)),
          size_(source.size),
          pos_(source.encoding.bomLength),
          findHeadings_(findHeadings) {}

    bool Open(const ByteText& path) { return window_.Open(path, size_); }
    SystemError error() const { return window_.error(); }

    Result Next(Line* line) {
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
            line->heading = IsChapterHeading(encoding_, line->bytes, static_cast<size_t>(line->length));
        }
        pos_ = end;
        return Result::Line;
    }

private:
    // Where a search from `from` stops in the buffer: for UTF-16 the last whole unit.
    int64_t SearchEnd(int64_t from) const {
        const int64_t end = window_.End();
        return end - (end - from) % form_.unit;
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
    FileWindow window_;
};

// Finds the ends of the pieces at line ends or by chapters in one pass over the file's lines, with the
// cut between characters of CutFinder for a line longer than a piece, and hands each to a sink.
class LineCutPlanner {
public:
    // Takes the end of each piece in turn and, when pieces are named by headings, the name of its
    // first heading (empty when it has none). False stops the pass.
    using Sink = std::function<bool(int64_t end, ByteText heading)>;
    enum class Result { Done, Stopped, ReadFailed };

    LineCutPlanner(const SplitSource& source, int64_t pieceSize, SplitMode mode, bool nameByHeadings, Sink sink,
                   const SplitControl* control = nullptr)
        : control_(control),
          source_(source),
          mode_(mode),
          nameByHeadings_(nameByHeadings && mode != SplitMode::BySizeAtLineEnds),
          limit_(std::max<int64_t>(pieceSize - source.encoding.bomLength, 0)),
          sink_(std::move(sink)),
          start_(source.encoding.bomLength),
          lines_(source, mode != SplitMode::BySizeAtLineEnds),
          characterCuts_(source, pieceSize) {}

    Result Run() {
        if (!lines_.Open(source_.path) || !characterCuts_.Open(source_.path)) {
            error_ = lines_.error() != 0 ? lines_.error() : characterCuts_.error();
            return Result::ReadFailed;
        }
        Line line;
        for (int64_t n = 1;; ++n) {
            // A planning pass is asked now and then whether to go on, and tells how far it is.
            if (control_ && n % kLinesBetweenQuestions == 0 && !Asked(line.end)) return Result::Stopped;
            const LineReader::Result result = lines_.Next(&line);
            if (result == LineReader::Result::End) break;
            if (result == LineReader::Result::Failed) {
                error_ = lines_.error();
                return Result::ReadFailed;
            }
            if (!Take(line)) {
                error_ = characterCuts_.error();
                return Result::ReadFailed;
            }
            if (stopped_) return Result::Stopped;
        }
        if (start_ < source_.size) Cut(source_.size);
        return stopped_ ? Result::Stopped : Result::Done;
    }

    int64_t chapters() const { return chapters_; }
    SystemError error() const { return error_; }

private:
    static constexpr int64_t kLinesBetweenQuestions = 4096;

    bool Asked(int64_t done) const {
        if (control_->stopRequested && control_->stopRequested()) return false;
        if (control_->progress) control_->progress({0, 0, done, source_.size});
        return true;
    }

    bool Take(const Line& line) {
        if (line.heading) {
            ++chapters_;
            const bool endsPiece = line.start > start_ && HeadingEndsPiece();
            lastHeading_ = line.start;
            if (nameByHeadings_) lastHeadingLine_.assign(reinterpret_cast<const char*>(line.bytes), line.length);
            if (pieceHeading_ < start_) {
                pieceHeading_ = line.start;
                pieceHeadingLine_ = lastHeadingLine_;
            }
            if (endsPiece) Cut(line.start);
        } else if (chapters_ == 0 && !IsBlankLine(line)) {
            prefaceBlank_ = false;
        }
        if (mode_ == SplitMode::OneChapterEach) return true;
        while (line.end - start_ > limit_) {
            int64_t cut;
            if (mode_ == SplitMode::ByChapters && lastHeading_ > start_) {
                cut = lastHeading_;
            } else if (lineEnd_ > start_) {
                cut = lineEnd_;
            } else {
                cut = characterCuts_.Cut(start_);
                if (cut < 0) return false;
            }
            Cut(cut);
        }
        lineEnd_ = line.end;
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

    // Ends the piece at cut, and begins the next one there.
    void Cut(int64_t cut) {
        const bool named = nameByHeadings_ && pieceHeading_ >= start_ && pieceHeading_ < cut;
        if (!stopped_ && !sink_(cut, named ? HeadingName(pieceHeadingLine_) : ByteText())) stopped_ = true;
        start_ = cut;
        midChapter_ = cut != lastHeading_;
        if (lastHeading_ >= cut) {
            pieceHeading_ = lastHeading_;
            pieceHeadingLine_ = lastHeadingLine_;
        }
    }

    ByteText HeadingName(const std::string& line) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        return HeadingFileName(ChapterHeadingText(source_.encoding.encoding, bytes, line.size()));
    }

    const SplitControl* control_;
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
    std::string lastHeadingLine_;
    int64_t pieceHeading_ = -1;  // where the piece's first heading begins, when it has one
    std::string pieceHeadingLine_;
    bool midChapter_ = false;   // the piece begins inside a chapter cut for its size
    bool prefaceBlank_ = true;  // nothing but blank lines came before the first heading
    LineReader lines_;
    CutFinder characterCuts_;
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

ByteText PathInFolder(const ByteText& folder, const ByteText& fileName) {
    return EndsWithSeparator(folder) ? folder + fileName : folder + kPieceSeparator + fileName;
}

ByteText PiecePath(const ByteText& folder, const ByteText& name, int64_t i, int digits) {
    return PathInFolder(folder, name + "_" + PieceNumber(i, digits) + ".txt");
}

ByteText HeadingFileName(std::u16string_view heading) {
    std::u16string name;
    size_t characters = 0;
    for (size_t i = 0; i < heading.size() && characters < kHeadingNameCharacters; ++characters) {
        const char16_t c = heading[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < heading.size() && heading[i + 1] >= 0xDC00 &&
                          heading[i + 1] <= 0xDFFF;
        if (c < 0x20 || c == 0x7F || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) {
            name += u'_';
        } else {
            name.append(heading.substr(i, pair ? 2 : 1));
        }
        i += pair ? 2 : 1;
    }
    // Windows drops dots and spaces at the end of a file name; the name would then not be the one asked for.
    while (!name.empty() && (name.back() == u'.' || name.back() == u' ')) name.pop_back();
    return ByteText(GbkReplacing(name, '_'));
}

ByteText PlannedPieceName(const SplitPlan& plan, const ByteText& name, int64_t i) {
    const size_t index = static_cast<size_t>(i - 1);
    const ByteText numbered = name + "_" + PieceNumber(i, plan.digits);
    if (plan.choice.naming != PieceNaming::NumberAndHeading || i < 1 || index >= plan.headings.size() ||
        plan.headings[index].empty())
        return numbered + ".txt";
    return numbered + "_" + plan.headings[index] + ".txt";
}

ByteText PlannedPiecePath(const SplitPlan& plan, const ByteText& folder, const ByteText& name, int64_t i) {
    return PathInFolder(folder, PlannedPieceName(plan, name, i));
}

std::optional<PieceNameTail> ReadPieceNameTail(std::u16string_view tail) {
    size_t digits = 0;
    while (digits < tail.size() && tail[digits] >= u'0' && tail[digits] <= u'9') ++digits;
    if (digits < 2 || !EndsWithTxt(tail)) return std::nullopt;
    const std::u16string_view rest = tail.substr(digits, tail.size() - digits - 4);
    if (rest.empty()) return PieceNameTail{tail.substr(0, digits), {}};
    if (rest.size() < 2 || rest[0] != u'_') return std::nullopt;
    const std::u16string_view heading = rest.substr(1);
    // The heading as a UTF-16 LE line, for the one judge of headings.
    std::string line;
    for (const char16_t c : heading) {
        line += static_cast<char>(c & 0xFF);
        line += static_cast<char>(c >> 8);
    }
    if (!IsChapterHeading(TextEncoding::Utf16Le, reinterpret_cast<const unsigned char*>(line.data()), line.size()))
        return std::nullopt;
    return PieceNameTail{tail.substr(0, digits), heading};
}

bool PlanSplit(const SplitSource& source, int64_t pieceSize, SplitPlan* plan, SystemError* error,
               SplitChoice choice, const SplitControl& control) {
    const auto stopped = [error] {
        *error = 0;
        return false;
    };
    *plan = SplitPlan{.source = source, .pieceSize = pieceSize, .choice = choice};
    if (!ReadFileStamp(source.path, &plan->stamp, error)) return false;
    const FileStamp stamp = plan->stamp;
    if (choice.mode != SplitMode::BySize) {
        const auto keep = [plan](int64_t end, ByteText heading) {
            if (plan->ends.size() < kKeptPieceEnds) plan->ends.push_back(end);
            if (plan->headings.size() < kKeptPieceHeadings) plan->headings.push_back(std::move(heading));
            ++plan->count;
            return true;
        };
        const bool naming = choice.naming == PieceNaming::NumberAndHeading;
        LineCutPlanner planner(source, pieceSize, choice.mode, naming, keep, &control);
        const LineCutPlanner::Result result = planner.Run();
        if (result == LineCutPlanner::Result::ReadFailed) {
            *error = planner.error();
            return false;
        }
        if (result == LineCutPlanner::Result::Stopped) return stopped();
        plan->chapters = planner.chapters();
        if (plan->chapters == 0 && choice.mode == SplitMode::OneChapterEach) {
            *plan = SplitPlan{.source = source, .pieceSize = pieceSize, .choice = choice, .stamp = stamp};
            LineCutPlanner atLineEnds(source, pieceSize, SplitMode::BySizeAtLineEnds, false, keep, &control);
            const LineCutPlanner::Result again = atLineEnds.Run();
            if (again == LineCutPlanner::Result::ReadFailed) {
                *error = atLineEnds.error();
                return false;
            }
            if (again == LineCutPlanner::Result::Stopped) return stopped();
        }
        // Headings only matter when they name pieces.
        if (!naming || plan->chapters == 0) plan->headings.clear();
        plan->digits = PieceNumberWidth(plan->count);
        return true;
    }
    CutFinder cuts(source, pieceSize);
    if (!cuts.Open(source.path)) {
        *error = cuts.error();
        return false;
    }
    constexpr int64_t kCutsBetweenQuestions = 4096;
    for (int64_t pos = source.encoding.bomLength; pos < source.size; ++plan->count) {
        if (plan->count % kCutsBetweenQuestions == kCutsBetweenQuestions - 1) {
            if (control.stopRequested && control.stopRequested()) return stopped();
            if (control.progress) control.progress({0, 0, pos, source.size});
        }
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
    const auto changed = [&] {
        outcome.end = SplitOutcome::End::Failed;
        outcome.sourceChanged = true;
        return outcome;
    };
    // Whether the source is still the one planned; false when it is not (outcome says how).
    const auto unchanged = [&] {
        FileStamp now;
        SystemError error = 0;
        if (!ReadFileStamp(source.path, &now, &error)) {
            sourceFailed(error);
            return false;
        }
        if (now == plan.stamp && now.size == source.size) return true;
        changed();
        return false;
    };
    CutFinder cuts(source, plan.pieceSize);
    PieceCopier copier;
    if (!cuts.Open(source.path)) return sourceFailed(cuts.error());
    if (!copier.Open(source.path, source.size)) return sourceFailed(copier.readError());
    if (!unchanged()) return outcome;

    const std::string_view bom = source.encoding.bomLength != 0 ? FormOf(source.encoding.encoding).bom : "";
    int64_t pos = source.encoding.bomLength;
    int64_t i = 0;
    bool readFailed = false;
    // Writes the next piece, up to cut; false when the split ends there (outcome says why).
    const auto writePiece = [&](int64_t cut) {
        if (control.stopRequested && control.stopRequested()) {
            outcome.end = SplitOutcome::End::Stopped;
            return false;
        }
        OutputFile piece;
        const ByteText path = PlannedPiecePath(plan, folder, name, ++i);
        bool written = piece.Create(path, OutputFile::Existing::Overwrite) &&
                       (bom.empty() || piece.Write(bom.data(), static_cast<int64_t>(bom.size())));
        if (written) {
            const PieceCopier::Result result = copier.Copy(pos, cut, piece);
            if (result == PieceCopier::Result::ReadFailed) {
                readFailed = true;
                return false;
            }
            written = result == PieceCopier::Result::Copied && piece.Finish();
        }
        if (written) {
            if (outcome.written++ == 0) outcome.firstWritten = path;
            outcome.lastWritten = path;
        } else {
            // The piece's file, if it was made, goes with `piece` unless Finish kept it.
            piece.Discard();
            if (outcome.failed++ == 0) {
                outcome.failedPath = path;
                outcome.error = piece.error();
            }
            if (ErrorWillRepeat(piece.error())) {
                outcome.end = SplitOutcome::End::Failed;
                return false;
            }
        }
        pos = cut;
        if (control.progress) control.progress({outcome.written + outcome.failed, plan.count, pos, source.size});
        return true;
    };

    // A source that reads short of its planned size has changed; one that cannot be read has failed.
    const auto readFailure = [&](SystemError error) { return error == 0 ? changed() : sourceFailed(error); };
    if (plan.choice.mode == SplitMode::BySize) {
        while (i < plan.count && pos < source.size) {
            const int64_t cut = cuts.Cut(pos);
            if (cut < 0) return readFailure(cuts.error());
            if (!writePiece(cut)) break;
        }
    } else if (static_cast<int64_t>(plan.ends.size()) == plan.count) {
        for (const int64_t end : plan.ends)
            if (!writePiece(end)) break;
    } else {
        // More pieces than the plan keeps the ends of: they are found again, as they were planned.
        const SplitMode mode =
            plan.chapters == 0 && plan.choice.mode == SplitMode::OneChapterEach ? SplitMode::BySizeAtLineEnds
                                                                                 : plan.choice.mode;
        LineCutPlanner planner(source, plan.pieceSize, mode, false,
                               [&](int64_t end, const ByteText&) { return i < plan.count && writePiece(end); });
        if (planner.Run() == LineCutPlanner::Result::ReadFailed) return readFailure(planner.error());
    }
    if (readFailed) return readFailure(copier.readError());
    if (outcome.end == SplitOutcome::End::Finished) unchanged();
    return outcome;
}
