// Planning a split: every cut found and the pieces counted before anything is written.
#include "runtime/CharacterCuts.h"
#include "runtime/Split.h"
#include "runtime/SplitLines.h"
#include "runtime/SplitMeasure.h"

using namespace split_detail;

// Fills *plan with the piece count, the piece ends it keeps and, for chapter modes, headings, by
// one of three paths: the line planner for chapter modes, a Meter pass when pieces are weighed
// character by character, or a CutFinder pass over the source's own bytes. It returns false with
// *error set when reading fails, and false with *error 0 when control asks it to stop.
bool PlanSplit(const SplitSource& source, int64_t pieceSize, SplitPlan* plan, SystemError* error,
               SplitChoice choice, const SplitControl& control, std::shared_ptr<const HeadingRules> headingRules) {
    // A stop is told apart from a failure only by *error being 0 while the result is false.
    const auto stopped = [error] {
        *error = 0;
        return false;
    };
    *plan = SplitPlan{.source = source, .pieceSize = pieceSize, .choice = choice, .headingRules = headingRules};
    if (!ReadFileStamp(source.path, &plan->stamp, error)) return false;
    // Kept aside because the fallback below rebuilds *plan from scratch and must put the same
    // stamp back into it.
    const FileStamp stamp = plan->stamp;
    const bool bySize = choice.mode == SplitMode::BySize || choice.mode == SplitMode::BySizeAtLineEnds;
    if (!bySize) {
        // Ends and headings past kKeptPieceEnds and kKeptPieceHeadings are dropped while count
        // still grows, so count can exceed the number of kept ends.
        const auto keep = [plan](int64_t end, std::u16string heading) {
            if (plan->ends.size() < kKeptPieceEnds) plan->ends.push_back(end);
            if (plan->headings.size() < kKeptPieceHeadings) plan->headings.push_back(std::move(heading));
            ++plan->count;
            return true;
        };
        const bool naming = choice.naming == PieceNaming::NumberAndHeading;
        LineCutPlanner planner(source, pieceSize, choice, naming, keep, &control, headingRules.get());
        const LineCutPlanner::Result result = planner.Run();
        if (result == LineCutPlanner::Result::ReadFailed) {
            *error = planner.error();
            return false;
        }
        if (result == LineCutPlanner::Result::Stopped) return stopped();
        plan->chapters = planner.chapters();
        plan->unconvertible = planner.unconvertible();
        // When OneChapterEach finds no chapter, the plan is reset and planned again as size pieces
        // cut at line ends, with no heading rules; keep writes into the fresh plan, and chapters
        // stays 0, so headings are cleared below.
        if (plan->chapters == 0 && choice.mode == SplitMode::OneChapterEach) {
            *plan = SplitPlan{
                .source = source, .pieceSize = pieceSize, .choice = choice, .stamp = stamp, .headingRules = headingRules};
            SplitChoice atLineEndsChoice = choice;
            atLineEndsChoice.mode = SplitMode::BySizeAtLineEnds;
            LineCutPlanner atLineEnds(source, pieceSize, atLineEndsChoice, false, keep, &control);
            const LineCutPlanner::Result again = atLineEnds.Run();
            if (again == LineCutPlanner::Result::ReadFailed) {
                *error = atLineEnds.error();
                return false;
            }
            if (again == LineCutPlanner::Result::Stopped) return stopped();
            plan->unconvertible = atLineEnds.unconvertible();
        }
        // Headings only matter when they name pieces.
        if (!naming || plan->chapters == 0) plan->headings.clear();
        // The width of piece numbers comes from the final count only.
        plan->digits = PieceNumberWidth(plan->count);
        return true;
    }
    // Stop requests and progress are checked when count is 4095, 8191 and so on, so a split of
    // fewer than 4095 pieces is never asked.
    constexpr int64_t kCutsBetweenQuestions = 4096;
    if (Weighed(source, choice)) {
        // Pieces weighed character by character: one pass over the text, every end kept (up to
        // kKeptPieceEnds) for the writing.
        if (choice.mode == SplitMode::BySizeAtLineEnds) {
            // Line-end pieces reuse the line planner without headings; this keep stores only ends.
            LineCutPlanner atLineEnds(
                source, pieceSize, choice, false,
                [plan](int64_t end, const std::u16string&) {
                    if (plan->ends.size() < kKeptPieceEnds) plan->ends.push_back(end);
                    ++plan->count;
                    return true;
                },
                &control);
            const LineCutPlanner::Result result = atLineEnds.Run();
            if (result == LineCutPlanner::Result::ReadFailed) {
                *error = atLineEnds.error();
                return false;
            }
            if (result == LineCutPlanner::Result::Stopped) return stopped();
            plan->unconvertible = atLineEnds.unconvertible();
            plan->digits = PieceNumberWidth(plan->count);
            return true;
        }
        Meter meter(source, choice);
        if (!meter.Open(source.path)) {
            *error = meter.error();
            return false;
        }
        // The byte-order mark is taken off only for kilobyte sizes: 1024 bytes with a 3-byte mark
        // leaves 1021.
        const int64_t limit = PieceLimit(source, choice, pieceSize);
        // Starts after the source's byte-order mark. Reach always takes at least one character, so
        // the loop ends even when one character outweighs limit, for example when limit is 0.
        for (int64_t pos = source.encoding.bomLength; pos < source.size; ++plan->count) {
            if (plan->count % kCutsBetweenQuestions == kCutsBetweenQuestions - 1) {
                if (control.stopRequested && control.stopRequested()) return stopped();
                if (control.progress) control.progress({0, 0, pos, source.size});
            }
            int64_t weight = 0;
            pos = meter.Reach(pos, limit, &weight);
            if (pos < 0) {
                *error = meter.error();
                return false;
            }
            if (plan->ends.size() < kKeptPieceEnds) plan->ends.push_back(pos);
        }
        plan->unconvertible = meter.unconvertible();
        plan->digits = PieceNumberWidth(plan->count);
        return true;
    }
    // Byte-sized pieces in the source's own encoding need no conversion, so plan->unconvertible is
    // not set on this path.
    CutFinder cuts(source, PieceLimit(source, choice, pieceSize));
    if (!cuts.Open(source.path)) {
        *error = cuts.error();
        return false;
    }
    for (int64_t pos = source.encoding.bomLength; pos < source.size; ++plan->count) {
        if (plan->count % kCutsBetweenQuestions == kCutsBetweenQuestions - 1) {
            if (control.stopRequested && control.stopRequested()) return stopped();
            if (control.progress) control.progress({0, 0, pos, source.size});
        }
        // Cut and CutAtLineEnd each return the next piece end, or -1 when reading fails.
        pos = choice.mode == SplitMode::BySize ? cuts.Cut(pos) : cuts.CutAtLineEnd(pos);
        if (pos < 0) {
            *error = cuts.error();
            return false;
        }
    }
    plan->digits = PieceNumberWidth(plan->count);
    return true;
}
