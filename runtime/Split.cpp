#include "runtime/Split.h"

#include "runtime/FileOps.h"
#include "runtime/TextOps.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int DecimalDigits(int64_t n) {
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

std::optional<SplitPlan> PlanSplit(double sizeInKb, int64_t textLength) {
    // Written so that NaN is refused too.
    if (!(sizeInKb > 1e-7)) return std::nullopt;
    const double bytes = std::trunc(sizeInKb * 1024.0);
    if (bytes < 1.0) return std::nullopt;
    // Sizes beyond any file's length all mean one piece; keep them inside int64.
    constexpr double kLargest = 9.0e18;
    SplitPlan plan;
    plan.pieceSize = bytes >= kLargest ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(bytes);
    const int64_t length = std::max<int64_t>(textLength, 0);
    plan.count = std::max<int64_t>(1, length / plan.pieceSize + (length % plan.pieceSize != 0 ? 1 : 0));
    plan.digits = plan.count <= 99 ? 2 : DecimalDigits(plan.count);
    return plan;
}

ByteText PieceNumber(int64_t i, int digits) {
    ByteText number = ToText(i);
    if (number.size() < digits) number = ByteText(std::string(static_cast<size_t>(digits - number.size()), '0')) + number;
    return number;
}

ByteText PiecePath(const ByteText& folder, const ByteText& name, int64_t i, int digits) {
    return folder + kPieceSeparator + name + "_" + PieceNumber(i, digits) + ".txt";
}

SplitOutcome WritePieces(const ByteText& text, const ByteText& folder, const ByteText& name, const SplitPlan& plan) {
    SplitOutcome outcome;
    int64_t position = 0;
    for (int64_t i = 1; i <= plan.count; ++i) {
        const int64_t length = std::min(plan.pieceSize, text.size() - position);
        const ByteText path = PiecePath(folder, name, i, plan.digits);
        if (!WriteFileRange(path, text.data() + position, length)) {
            if (outcome.failedCount == 0) outcome.firstFailedPath = path;
            ++outcome.failedCount;
        }
        position += length;
    }
    return outcome;
}
