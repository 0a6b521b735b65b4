// 批量处理 under Wine or on Windows: NOVELS novels of NOVEL_KB each split by size into pieces of
// PIECE_KB, as one batch (RunBatch with the split, what the batch window's worker runs) against the same
// splits one by one through the split page's functions (detect, check, plan, write, a folder per novel),
// in turns, PAIRS pairs, every run into a fresh folder. Prints each side's median, the median of the
// per-pair ratios, and never fails because of slowness.
//
//   batch_bench FOLDER [NOVELS [NOVEL_KB [PIECE_KB [PAIRS]]]]     defaults: 1000 novels of 1024 KB, 200 KB, 3
#include "bench/GbkTextGenerator.h"
#include "bench/win/Clock.h"
#include "runtime/Batch.h"
#include "runtime/FileEncoding.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One novel as the split page splits it, into a folder of its own.
bool OneSplit(const fs::path& novel, const fs::path& out, int64_t pieceSize) {
    const FileEncoding found = DetectFileEncoding(novel);
    if (found.status != FileEncoding::Status::Text) return false;
    const EncodingCheck check = CheckFileEncoding(novel, found.detected);
    if (check.status != EncodingCheck::Status::Valid) return false;
    SplitPlan plan;
    SystemError error = 0;
    if (!PlanSplit({.path = novel, .encoding = found.detected, .size = found.size}, pieceSize, &plan, &error))
        return false;
    const fs::path folder = NovelOutputFolder(novel, out);
    if (!CreateFolders(folder, &error)) return false;
    const SplitOutcome outcome = WritePieces(plan, folder, novel.stem().u16string());
    return outcome.end == SplitOutcome::End::Finished && outcome.failed == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: batch_bench FOLDER [NOVELS [NOVEL_KB [PIECE_KB [PAIRS]]]]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int novels = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int64_t novelSize = (argc > 3 ? std::atoll(argv[3]) : 1024) * 1024;
    const int64_t pieceSize = (argc > 4 ? std::atoll(argv[4]) : 200) * 1024;
    const int pairs = argc > 5 ? std::atoi(argv[5]) : 3;

    const fs::path library = folder / "novels";
    fs::create_directories(library);
    const fs::path first = library / "novel_0000.txt";
    if (!GenerateGbkText(first.string(), novelSize)) {
        std::fprintf(stderr, "cannot write %s\n", first.string().c_str());
        return 1;
    }
    std::vector<BatchFile> files{{first, static_cast<int64_t>(fs::file_size(first))}};
    for (int i = 1; i < novels; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "novel_%04d.txt", i);
        const fs::path copy = library / name;
        if (!CopyFileW(first.c_str(), copy.c_str(), FALSE)) return 1;
        files.push_back({copy, files.front().size});
    }
    std::vector<size_t> all(files.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;

    std::vector<double> batchTimes, oneTimes, ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        const fs::path batchOut = folder / ("batch" + std::to_string(pair));
        const fs::path oneOut = folder / ("one" + std::to_string(pair));
        fs::create_directories(batchOut);
        fs::create_directories(oneOut);
        double batch = 0, one = 0;
        const auto runBatch = [&] {
            BatchSplit split({.pieceSize = pieceSize, .choice = {}, .outputFolder = batchOut, .replaceExisting = true,
                              .headingRules = {}, .sourceFolders = {library}, .afterWritten = {}});
            const double start = Seconds();
            const BatchSummary summary = RunBatch(files, all, split);
            batch = summary.done == novels ? Seconds() - start : -1;
        };
        const auto runOne = [&] {
            const double start = Seconds();
            for (const BatchFile& file : files)
                if (!OneSplit(file.path, oneOut, pieceSize)) {
                    one = -1;
                    return;
                }
            one = Seconds() - start;
        };
        // The side that goes first takes turns.
        if (pair % 2 == 0) {
            runBatch();
            runOne();
        } else {
            runOne();
            runBatch();
        }
        if (batch < 0 || one < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        batchTimes.push_back(batch);
        oneTimes.push_back(one);
        ratios.push_back(batch / one);
        std::error_code ignored;
        fs::remove_all(batchOut, ignored);
        fs::remove_all(oneOut, ignored);
    }
    std::printf("batch of %d novels of %lld KB split into %lld KB pieces: batch %.2f s, one by one %.2f s, "
                "batch/one-by-one median %.2f (min %.2f, max %.2f; target <= 1.2)\n",
                novels, static_cast<long long>(novelSize / 1024), static_cast<long long>(pieceSize / 1024),
                Median(batchTimes), Median(oneTimes), Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
