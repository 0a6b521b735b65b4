// Writing the pieces of a plan, each copied from the source in order: read ahead by a thread of its own
// natively, through one reused buffer on Windows.
#include "runtime/CharacterCuts.h"
#include "runtime/EncodingForm.h"
#include "runtime/SourceReadAhead.h"
#include "runtime/SourceWindow.h"
#include "runtime/Split.h"
#include "runtime/SplitLines.h"
#include "runtime/SplitMeasure.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace split_detail;

// Whether the source is read ahead of the copying by a thread of its own (ReadAhead), or through one
// buffer filled between the writes. Chosen by measurement (bench/README.md): natively the reading then
// goes on beside the writing when other work takes a core, and the split was quicker on a busy machine
// (as quick at rest). Under Wine a thread's wait and wake are each a request to the server, a thousand
// a GiB, each waiting for the server to get a core: the split was no quicker, and often slower.
#ifdef _WIN32
constexpr bool kReadOnThread = false;
#else
constexpr bool kReadOnThread = true;
#endif

// Copies ranges of the source into pieces, in order: read ahead by a thread of its own, or through one
// reused buffer; or, when the pieces are in another encoding, converts them character by character.
// The ranges never go back; a range may begin after the end of the last one (a piece not written).
class PieceCopier {
public:
    enum class Result { Copied, ReadFailed, WriteFailed };

    // Reads from `from` on; converting (ConvertTo) reads through the buffer, character by character.
    bool Open(const std::filesystem::path& path, int64_t size, int64_t from, bool converting) {
        size_ = size;
        if (kReadOnThread && !converting) {
            if (ahead_.Start(path, from, size)) {
                reading_ = &ahead_;
                return true;
            }
            // No thread to be had: read here.
            if (ahead_.error() != 0) {
                openError_ = ahead_.error();
                return false;
            }
        }
        return window_.Open(path, size);
    }
    SystemError readError() const {
        if (openError_ != 0) return openError_;
        return reading_ ? reading_->error() : window_.error();
    }

    // From now on the ranges are converted from the source's encoding to target.
    void ConvertTo(TextEncoding source, TextEncoding target) { converter_.emplace(source, target); }

    Result Copy(int64_t from, int64_t to, OutputFile& out) {
        if (converter_) return Convert(from, to, out);
        if (reading_) {
            while (from < to) {
                const unsigned char* data = nullptr;
                int64_t length = 0;
                if (!reading_->Next(from, &data, &length)) return Result::ReadFailed;
                length = std::min(length, to - from);
                if (!out.Write(data, length)) return Result::WriteFailed;
                from += length;
            }
            return Result::Copied;
        }
        while (from < to) {
            if (!window_.Fill(from, from + 1, kStreamCallLimit)) return Result::ReadFailed;
            const int64_t chunk = std::min(to, window_.End()) - from;
            if (!out.Write(window_.At(from), chunk)) return Result::WriteFailed;
            from += chunk;
        }
        return Result::Copied;
    }

private:
    // A character that cannot be converted is written as "?": the plan said there are none, or that
    // they are wanted so.
    Result Convert(int64_t from, int64_t to, OutputFile& out) {
        converted_.clear();
        while (from < to) {
            if (!window_.Fill(from, std::min(size_, from + 4), kStreamCallLimit)) return Result::ReadFailed;
            int length = 0;
            char32_t character = 0;
            converter_->Convert(window_.At(from), static_cast<size_t>(window_.End() - from), &length, &character,
                                &converted_);
            from += length;
            if (converted_.size() >= static_cast<size_t>(kStreamCallLimit) || from >= to) {
                if (!out.Write(converted_.data(), static_cast<int64_t>(converted_.size()))) return Result::WriteFailed;
                converted_.clear();
            }
        }
        return Result::Copied;
    }

    ReadAhead ahead_;
    ReadAhead* reading_ = nullptr;  // &ahead_ once it reads
    SystemError openError_ = 0;     // why ahead_ could not open the source
    FileWindow window_;
    int64_t size_ = 0;
    std::optional<CharacterConverter> converter_;
    std::string converted_;
};

}  // namespace

SplitOutcome WritePieces(const SplitPlan& plan, const std::filesystem::path& folder, const std::u16string& name,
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
    if (plan.unconvertible.count > 0 && !plan.choice.questionMarks) {
        outcome.end = SplitOutcome::End::Failed;
        outcome.unconvertible = true;
        return outcome;
    }
    CutFinder cuts(source, PieceLimit(source, plan.choice, plan.pieceSize));
    PieceCopier copier;
    if (!cuts.Open(source.path)) return sourceFailed(cuts.error());
    const bool converting = ConvertsText(source.encoding.encoding, plan.choice.encoding);
    if (!copier.Open(source.path, source.size, source.encoding.bomLength, converting))
        return sourceFailed(copier.readError());
    if (converting)
        copier.ConvertTo(source.encoding.encoding, OutputTextEncoding(source.encoding.encoding, plan.choice.encoding));
    if (!unchanged()) return outcome;

    const std::string_view bom = OutputByteOrderMark(source.encoding, plan.choice.encoding);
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
        const std::filesystem::path path = PlannedPiecePath(plan, folder, name, ++i);
        // Each piece is written under its temporary name and takes its own once it is whole: a split
        // ended at any moment leaves whole pieces and at most one temporary file, never a piece cut
        // short under a piece's name. Pieces are not flushed one by one (that would cost a disk wait
        // each, minutes for thousands of pieces): the source is only read, so whatever a power cut
        // takes from the last pieces, a new split gives back.
        bool written =
            piece.CreateInPlaceOf(path) && (bom.empty() || piece.Write(bom.data(), static_cast<int64_t>(bom.size())));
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
    const bool weighed = Weighed(source, plan.choice);
    const bool bySize = plan.choice.mode == SplitMode::BySize || plan.choice.mode == SplitMode::BySizeAtLineEnds;
    if (bySize && !weighed) {
        while (i < plan.count && pos < source.size) {
            const int64_t cut = plan.choice.mode == SplitMode::BySize ? cuts.Cut(pos) : cuts.CutAtLineEnd(pos);
            if (cut < 0) return readFailure(cuts.error());
            if (!writePiece(cut)) break;
        }
    } else if (static_cast<int64_t>(plan.ends.size()) == plan.count) {
        for (const int64_t end : plan.ends)
            if (!writePiece(end)) break;
    } else if (plan.choice.mode == SplitMode::BySize) {
        // More pieces weighed by character than the plan keeps the ends of: found again, as planned.
        Meter meter(source, plan.choice);
        if (!meter.Open(source.path)) return sourceFailed(meter.error());
        const int64_t limit = PieceLimit(source, plan.choice, plan.pieceSize);
        while (i < plan.count && pos < source.size) {
            int64_t weight = 0;
            const int64_t cut = meter.Reach(pos, limit, &weight);
            if (cut < 0) return readFailure(meter.error());
            if (!writePiece(cut)) break;
        }
    } else {
        // More pieces than the plan keeps the ends of: they are found again, as they were planned.
        SplitChoice choice = plan.choice;
        if (plan.chapters == 0 && plan.choice.mode == SplitMode::OneChapterEach)
            choice.mode = SplitMode::BySizeAtLineEnds;
        LineCutPlanner planner(
            source, plan.pieceSize, choice, false,
            [&](int64_t end, const std::u16string&) { return i < plan.count && writePiece(end); }, nullptr,
            plan.headingRules.get());
        if (planner.Run() == LineCutPlanner::Result::ReadFailed) return readFailure(planner.error());
    }
    if (readFailed) return readFailure(copier.readError());
    if (outcome.end == SplitOutcome::End::Finished) unchanged();
    return outcome;
}
