#pragma once
// Cutting a text into consecutive pieces of a fixed number of bytes, each written to its own file
// named folder + separator + name + "_" + number + ".txt". Portable: SplitPage, the tests and the
// benchmark all call it.

#include "runtime/ByteText.h"

#include <cstdint>
#include <optional>

// Between the folder and the piece's name: "\" on Windows; "/" natively, where the tests and the
// benchmark run.
#ifdef _WIN32
inline constexpr char kPieceSeparator[] = "\\";
#else
inline constexpr char kPieceSeparator[] = "/";
#endif

struct SplitPlan {
    int64_t pieceSize = 0;  // bytes per piece; the last piece holds the rest
    int64_t count = 0;      // pieces to write, at least 1
    int digits = 2;         // width of the piece numbers
};

// The plan for a text of textLength bytes cut into pieces of sizeInKb KB, the fraction of a byte
// dropped. Nothing when that size cannot work: not above 1e-7, negative, or less than one byte.
// count is the number of pieces that hold the text (an empty text still gives one empty piece);
// up to 99 pieces are numbered with two digits, from 100 on every number has as many digits as
// the count, so that no piece overwrites another.
std::optional<SplitPlan> PlanSplit(double sizeInKb, int64_t textLength);

// The number of piece i (1-based), zero-padded to digits: "01", "150".
ByteText PieceNumber(int64_t i, int digits);

// folder + separator + name + "_" + number + ".txt".
ByteText PiecePath(const ByteText& folder, const ByteText& name, int64_t i, int digits);

struct SplitOutcome {
    int64_t failedCount = 0;      // pieces that could not be written
    ByteText firstFailedPath;     // the path of the first of them
};

// Writes every piece of the plan straight from the text. A piece that cannot be written is counted
// and the others are still written.
SplitOutcome WritePieces(const ByteText& text, const ByteText& folder, const ByteText& name, const SplitPlan& plan);
