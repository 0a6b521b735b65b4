/*
 * Times a copy of one file into numbered piece files of kPieceSize bytes, once for each of five
 * call sizes, reading and writing through one buffer of that size. TimeCallSizes runs
 * CopyIntoPieces once per size in every round and times each copy on the steady clock. It removes
 * the pieces with DeletePieces before the next copy, then sorts each size's times and prints their
 * median and range.
 */
#include "bench/CallSizeBench.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// 2,048,000 bytes is not a multiple of any call size timed, so some reads straddle two pieces.
constexpr size_t kPieceSize = 2000 * 1024;

// Plain calls, as the streamed files make them: read a call's worth, write it into the current piece.
bool CopyIntoPieces(const std::string& file, const std::string& folder, size_t callSize, int* pieces) {
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const std::unique_ptr<char[]> buffer(new char[callSize]);
    int out = -1;
    // Starts full so that the first bytes open piece_1; an empty file opens no piece and leaves
    // *pieces at 0.
    size_t inPiece = kPieceSize;
    bool ok = true;
    *pieces = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), callSize);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (size_t at = 0; ok && at < static_cast<size_t>(got);) {
            if (inPiece == kPieceSize) {
                if (out >= 0) ::close(out);
                const std::string name = folder + "/piece_" + std::to_string(++*pieces);
                out = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                ok = out >= 0;
                inPiece = 0;
            }
            // Splits a read at the piece boundary: with 64 KiB calls, 31 reads fill 2,031,616
            // bytes, so the 32nd read writes 16,384 bytes to the end of piece_1 and the other
            // 49,152 to piece_2.
            const size_t n = std::min(static_cast<size_t>(got) - at, kPieceSize - inPiece);
            ok = ok && ::write(out, buffer.get() + at, n) == static_cast<ssize_t>(n);
            at += n;
            inPiece += n;
        }
        if (!ok) break;
    }
    if (out >= 0) ::close(out);
    ::close(in);
    return ok;
}

void DeletePieces(const std::string& folder, int pieces) {
    for (int i = 1; i <= pieces; ++i) ::unlink((folder + "/piece_" + std::to_string(i)).c_str());
}

}  // namespace

int TimeCallSizes(const std::string& file, const std::string& folder, int rounds) {
    const std::vector<size_t> sizes = {64 << 10, 128 << 10, 256 << 10, 512 << 10, 1024 << 10};
    std::vector<std::vector<double>> seconds(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < sizes.size(); ++k) {
            // Rotates the order by one size each round, so over five rounds every size takes every
            // position in the sequence, while each size is still timed once per round.
            const size_t which = (k + static_cast<size_t>(round)) % sizes.size();
            // Each copy starts with the earlier pieces gone and their writes on the disk.
            ::sync();
            int pieces = 0;
            const auto start = std::chrono::steady_clock::now();
            const bool ok = CopyIntoPieces(file, folder, sizes[which], &pieces);
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            // Runs even when the copy failed, so the pieces it made are gone before the error
            // return.
            DeletePieces(folder, pieces);
            if (!ok) {
                std::fprintf(stderr, "cannot copy %s into %s\n", file.c_str(), folder.c_str());
                return 1;
            }
            seconds[which].push_back(taken.count());
        }
    }
    for (size_t k = 0; k < sizes.size(); ++k) {
        std::vector<double>& s = seconds[k];
        std::sort(s.begin(), s.end());
        // Even counts average the two middle times: 0.9, 1.0, 1.2 and 1.5 give 1.1.
        const double median = s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
        std::printf("calls of %4zu KiB: median %.3f s   range %.3f to %.3f s   (%d rounds)\n", sizes[k] >> 10, median,
                    s.front(), s.back(), rounds);
    }
    return 0;
}
