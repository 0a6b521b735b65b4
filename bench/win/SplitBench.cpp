// Splitting into many small pieces under Wine or on Windows: our split (the functions SplitPage runs
// on its worker) against a bare CreateFileW/WriteFile/CloseHandle loop writing the same number of
// files of the same size, each best of three, every run into a fresh folder. Prints figures and never
// fails because of slowness.
//
//   split_bench FOLDER [PIECES [PIECE_KB]]        defaults: 10000 pieces of 4 KB
#include "bench/GbkTextGenerator.h"
#include "bench/win/Clock.h"
#include "runtime/FileEncoding.h"
#include "runtime/Split.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The loop a program would need at the least: each piece created, written in one call and closed.
bool BareLoop(const std::vector<char>& text, const std::string& folder, int64_t pieceSize) {
    const int64_t count = (static_cast<int64_t>(text.size()) + pieceSize - 1) / pieceSize;
    for (int64_t i = 0; i < count; ++i) {
        wchar_t name[MAX_PATH];
        std::swprintf(name, MAX_PATH, L"%hs\\bare_%05lld.txt", folder.c_str(), static_cast<long long>(i + 1));
        const HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const int64_t length = std::min<int64_t>(pieceSize, static_cast<int64_t>(text.size()) - i * pieceSize);
        DWORD written = 0;
        const bool ok = WriteFile(file, text.data() + i * pieceSize, static_cast<DWORD>(length), &written, nullptr) &&
                        written == length;
        CloseHandle(file);
        if (!ok) return false;
    }
    return true;
}

// What SplitPage does from the press: determine the encoding, find the cuts, write the pieces.
bool OurSplit(const std::string& path, const std::string& folder, int64_t pieceSize, int64_t* count) {
    const FileEncoding found = DetectFileEncoding(path);
    if (found.status != FileEncoding::Status::Text) return false;
    SplitPlan plan;
    SystemError error = 0;
    if (!PlanSplit({.path = path, .encoding = found.detected, .size = found.size}, pieceSize, &plan, &error))
        return false;
    *count = plan.count;
    const SplitOutcome outcome = WritePieces(plan, folder, u"ours");
    return outcome.end == SplitOutcome::End::Finished && outcome.failed == 0;
}

// Seconds of one run into a fresh folder; negative when it failed.
template <class Run>
double Timed(const std::string& folder, Run run) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const double start = Seconds();
    return run(folder) ? Seconds() - start : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: split_bench FOLDER [PIECES [PIECE_KB]]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int64_t pieces = argc > 2 ? std::atoll(argv[2]) : 10000;
    const int64_t pieceSize = (argc > 3 ? std::atoll(argv[3]) : 4) * 1024;
    const std::string text = folder + "\\text.txt";
    if (!GenerateGbkText(text, pieces * pieceSize)) {
        std::fprintf(stderr, "cannot write %s\n", text.c_str());
        return 1;
    }
    std::vector<char> bytes(static_cast<size_t>(pieces * pieceSize));
    if (std::FILE* in = std::fopen(text.c_str(), "rb")) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
        std::fclose(in);
    }

    // Taken in turns, so that a machine whose speed drifts treats both alike; the pieces are left for
    // the caller to delete, which is far quicker outside Wine.
    int64_t count = 0;
    double oursSeconds = 1e30, bareSeconds = 1e30;
    for (int round = 1; round <= 3 && oursSeconds >= 0 && bareSeconds >= 0; ++round) {
        const std::string suffix = std::to_string(round);
        const double ours = Timed(folder + "\\ours" + suffix,
                                  [&](const std::string& out) { return OurSplit(text, out, pieceSize, &count); });
        const double bare =
            Timed(folder + "\\bare" + suffix, [&](const std::string& out) { return BareLoop(bytes, out, pieceSize); });
        oursSeconds = ours < 0 ? ours : std::min(oursSeconds, ours);
        bareSeconds = bare < 0 ? bare : std::min(bareSeconds, bare);
    }
    if (oursSeconds < 0 || bareSeconds < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf(
        "split %lld KB of GBK text into %lld pieces of %lld KB: ours %.2f s, bare CreateFileW/WriteFile/"
        "CloseHandle loop %.2f s, ours/loop %.2f (target <= 1.2)\n",
        static_cast<long long>(pieces * pieceSize / 1024), static_cast<long long>(count),
        static_cast<long long>(pieceSize / 1024), oursSeconds, bareSeconds, oursSeconds / bareSeconds);
    return 0;
}
