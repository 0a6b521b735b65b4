// Splitting under Wine or on Windows, through the functions SplitPage runs on its worker.
//
//   split_bench FOLDER [PIECES [PIECE_KB]]        many small pieces (defaults: 10000 of 4 KB) against a
//                                                 bare CreateFileW/WriteFile/CloseHandle loop writing the
//                                                 same number of files of the same size, each best of
//                                                 three, every run into a fresh folder
//   split_bench split FILE FOLDER SIZE_KB NAME [size|lines|chapters|each-chapter]
//                                                 one split of FILE, as `tarnel_bench split` does natively
//                                                 with the same arguments; its time and peak memory go
//                                                 to the standard error (JobReport.h), for bench/run to
//                                                 set beside the native build's
//   split_bench bare FILE FOLDER SIZE_KB [CALL_KB]
//                                                 the least a program does for the same pieces (what
//                                                 `split -b` does): ReadFile calls of CALL_KB (default
//                                                 128) through one buffer, each piece created, written
//                                                 and closed under its own name; reported as `split`
//
// Prints figures and never fails because of slowness.
#include "bench/GbkTextGenerator.h"
#include "bench/win/Clock.h"
#include "bench/win/JobReport.h"
#include "runtime/FileEncoding.h"
#include "runtime/Split.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// Copies FILE into pieces of SIZE_KB (cut anywhere) with calls of CALL_KB: FILE FOLDER SIZE_KB [CALL_KB].
int BareSplit(const std::vector<std::u16string>& arguments) {
    const auto number = [](const std::u16string& text) {
        return std::wcstoll(reinterpret_cast<const wchar_t*>(text.c_str()), nullptr, 10);
    };
    const int64_t pieceSize = number(arguments[3]) * 1024;
    const int64_t callSize = (arguments.size() == 5 ? number(arguments[4]) : 128) * 1024;
    if (pieceSize <= 0 || callSize <= 0 || callSize > (int64_t{1} << 30)) return 2;
    const std::wstring folder(reinterpret_cast<const wchar_t*>(arguments[2].c_str()));
    const double start = Seconds();
    const HANDLE in = CreateFileW(reinterpret_cast<const wchar_t*>(arguments[1].c_str()), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) return 1;
    std::vector<char> buffer(static_cast<size_t>(callSize));
    HANDLE out = INVALID_HANDLE_VALUE;
    int64_t inPiece = pieceSize, pieces = 0;
    bool ok = true;
    for (DWORD got = 0; ok && ReadFile(in, buffer.data(), static_cast<DWORD>(callSize), &got, nullptr) && got > 0;) {
        for (DWORD at = 0; ok && at < got;) {
            if (inPiece == pieceSize) {
                if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
                wchar_t name[32];
                std::swprintf(name, 32, L"\\p_%06lld", static_cast<long long>(++pieces));
                out = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
                ok = out != INVALID_HANDLE_VALUE;
                inPiece = 0;
            }
            const DWORD n = static_cast<DWORD>(std::min<int64_t>(got - at, pieceSize - inPiece));
            DWORD written = 0;
            ok = ok && WriteFile(out, buffer.data() + at, n, &written, nullptr) && written == n;
            at += n;
            inPiece += n;
        }
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    CloseHandle(in);
    const double seconds = Seconds() - start;
    if (!ok) return 1;
    std::fprintf(stderr, "%lld pieces\n", static_cast<long long>(pieces));
    ReportJob(seconds);
    return 0;
}

std::optional<SplitChoice> ChoiceNamed(const std::u16string& mode) {
    if (mode == u"size") return SplitChoice{};
    if (mode == u"lines") return SplitChoice{.mode = SplitMode::BySizeAtLineEnds};
    if (mode == u"chapters") return SplitChoice{.mode = SplitMode::ByChapters, .naming = PieceNaming::NumberAndHeading};
    if (mode == u"each-chapter")
        return SplitChoice{.mode = SplitMode::OneChapterEach, .naming = PieceNaming::NumberAndHeading};
    return std::nullopt;
}

// One split from the press, timed from the detection to the last piece: FILE FOLDER SIZE_KB NAME [MODE].
int OneSplit(const std::vector<std::u16string>& arguments) {
    const std::optional<SplitChoice> choice = ChoiceNamed(arguments.size() == 6 ? arguments[5] : u"size");
    const std::optional<int64_t> pieceSize =
        PieceSizeFromKb(std::wcstod(reinterpret_cast<const wchar_t*>(arguments[3].c_str()), nullptr));
    if (!choice || !pieceSize) {
        std::fprintf(stderr, "unknown mode or size refused\n");
        return 2;
    }
    const std::filesystem::path file = arguments[1];
    const double start = Seconds();
    const FileEncoding found = DetectFileEncoding(file);
    if (found.status != FileEncoding::Status::Text) {
        std::fprintf(stderr, "not a readable text\n");
        return 1;
    }
    SplitPlan plan;
    SystemError error = 0;
    if (!PlanSplit({.path = file, .encoding = found.detected, .size = found.size}, *pieceSize, &plan, &error,
                   *choice)) {
        std::fprintf(stderr, "cannot read the text: error %lu\n", static_cast<unsigned long>(error));
        return 1;
    }
    const SplitOutcome outcome = WritePieces(plan, std::filesystem::path(arguments[2]), arguments[4]);
    const double seconds = Seconds() - start;
    if (outcome.end != SplitOutcome::End::Finished || outcome.failed != 0) {
        std::fprintf(stderr, "%lld pieces written, then error %lu\n", static_cast<long long>(outcome.written),
                     static_cast<unsigned long>(outcome.error));
        return 1;
    }
    std::fprintf(stderr, "%lld pieces, %lld chapter headings\n", static_cast<long long>(plan.count),
                 static_cast<long long>(plan.chapters));
    ReportJob(seconds);
    return 0;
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
    const std::vector<std::u16string> arguments = WideArguments();
    if (!arguments.empty() && arguments[0] == u"split" && (arguments.size() == 5 || arguments.size() == 6))
        return OneSplit(arguments);
    if (!arguments.empty() && arguments[0] == u"bare" && (arguments.size() == 4 || arguments.size() == 5))
        return BareSplit(arguments);
    if (argc < 2 || (!arguments.empty() && (arguments[0] == u"split" || arguments[0] == u"bare"))) {
        std::fprintf(stderr,
                     "usage: split_bench FOLDER [PIECES [PIECE_KB]]\n"
                     "       split_bench split FILE FOLDER SIZE_KB NAME [size|lines|chapters|each-chapter]\n"
                     "       split_bench bare FILE FOLDER SIZE_KB [CALL_KB]\n");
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
