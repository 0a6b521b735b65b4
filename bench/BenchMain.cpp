// The benchmark driver: each command does one job the way the program's pages do it, so that
// bench/run can time it and measure its memory against the peer tools.
//
//   tarnel_bench generate FILE BYTES [chapters [GAP]]   a GBK text, with chapter headings every 10-30 KB
//                                                       (or every GAP/2 to 3*GAP/2 bytes)
//   tarnel_bench epub FILE BOOK                         read the chapter list and write the EPUB book, as
//                                                       the 章节目录 window's 导出EPUB… does
//   tarnel_bench split FILE FOLDER SIZE_KB NAME [MODE]  detect, plan and write the pieces as SplitPage does;
//                                                       MODE size (the default), lines, chapters or
//                                                       each-chapter; the chapter modes name pieces by
//                                                       their headings
//   tarnel_bench generate-replace FILE BYTES gbk|utf8   a text for the replace benchmark
//   tarnel_bench generate-novel FILE BYTES              a GBK novel as a web site serves it, with its
//                                                       advertisements, for the cleaning benchmark
//   tarnel_bench replace FILE FIND WITH [blank-lines]   press 开始替换 as ReplacePage does (FIND and
//                                                       WITH in UTF-8), written back durably
//   tarnel_bench clean FILE RULES utf8|same             文本整理 with the rule file RULES and 排版, written
//                                                       back durably in UTF-8 or the file's own encoding
//   tarnel_bench calls FILE FOLDER [ROUNDS]             times copying FILE into pieces with calls of
//                                                       64 KiB to 1 MiB (CallSizeBench.h)
//   tarnel_bench chinese FILE OUT CONFIG                简繁: the UTF-8 FILE converted into OUT with
//                                                       CONFIG (s2t, t2s, s2twp, s2hk, tw2sp, hk2s)
//   tarnel_bench batch FOLDER OUT SIZE_KB               split every .txt of FOLDER by size as the
//                                                       批量处理 window does, a folder per novel in OUT
//   tarnel_bench chapters FILE [styles]                 read the chapter list as 章节目录 does; with
//                                                       styles, three user styles (one a regular
//                                                       expression) besides the built-in rule
#include "bench/CallSizeBench.h"
#include "bench/ChineseBench.h"
#include "bench/GbkTextGenerator.h"
#include "bench/NovelTextGenerator.h"
#include "bench/ReplaceTextGenerator.h"
#include "runtime/Batch.h"
#include "runtime/EpubBook.h"
#include "runtime/ChapterList.h"
#include "runtime/FileEncoding.h"
#include "runtime/Replace.h"
#include "runtime/TextCleaner.h"
#include "runtime/Split.h"
#include "runtime/Transcode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <filesystem>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tarnel_bench generate FILE BYTES [chapters [GAP]]\n"
                 "       tarnel_bench epub FILE BOOK\n"
                 "       tarnel_bench split FILE FOLDER SIZE_KB NAME [size|lines|chapters|each-chapter]\n"
                 "       tarnel_bench generate-replace FILE BYTES gbk|utf8\n"
                 "       tarnel_bench generate-novel FILE BYTES\n"
                 "       tarnel_bench replace FILE FIND WITH [blank-lines]\n"
                 "       tarnel_bench calls FILE FOLDER [ROUNDS]\n"
                 "       tarnel_bench clean FILE RULE_FILE utf8|same\n"
                 "       tarnel_bench chinese FILE OUT s2t|t2s|s2twp|s2hk|tw2sp|hk2s\n"
                 "       tarnel_bench batch FOLDER OUT SIZE_KB\n"
                 "       tarnel_bench chapters FILE [styles]\n");
    return 2;
}

std::optional<SplitChoice> ChoiceNamed(const std::string& mode) {
    if (mode == "size") return SplitChoice{};
    if (mode == "lines") return SplitChoice{.mode = SplitMode::BySizeAtLineEnds};
    if (mode == "chapters") return SplitChoice{.mode = SplitMode::ByChapters, .naming = PieceNaming::NumberAndHeading};
    if (mode == "each-chapter")
        return SplitChoice{.mode = SplitMode::OneChapterEach, .naming = PieceNaming::NumberAndHeading};
    return std::nullopt;
}

std::u16string FromUtf8(const char* text) {
    return DecodeText(reinterpret_cast<const unsigned char*>(text), std::strlen(text), TextEncoding::Utf8);
}

// The system's message for the terminal, which takes UTF-8.
std::string MessageText(SystemError error) {
    std::string bytes;
    char32_t unencodable = 0;
    EncodeText(SystemMessage(error), TextEncoding::Utf8, &bytes, &unencodable);
    return bytes;
}

int Split(const char* file, const char* folder, const char* sizeInKb, const char* name, const SplitChoice& choice) {
    const FileEncoding found = DetectFileEncoding(file);
    if (found.status != FileEncoding::Status::Text) {
        std::fprintf(stderr, "not a readable text: %s\n", file);
        return 1;
    }
    const auto pieceSize = PieceSizeFromKb(std::strtod(sizeInKb, nullptr));
    if (!pieceSize) {
        std::fprintf(stderr, "size refused: %s\n", sizeInKb);
        return 1;
    }
    SplitPlan plan;
    SystemError error = 0;
    if (!PlanSplit({.path = file, .encoding = found.detected, .size = found.size}, *pieceSize, &plan, &error,
                   choice)) {
        std::fprintf(stderr, "cannot read %s: %s\n", file, MessageText(error).c_str());
        return 1;
    }
    if (choice.mode != SplitMode::BySize)
        std::fprintf(stderr, "%lld pieces, %lld chapter headings\n", static_cast<long long>(plan.count),
                     static_cast<long long>(plan.chapters));
    const SplitOutcome outcome = WritePieces(plan, folder, FromUtf8(name));
    if (outcome.end != SplitOutcome::End::Finished || outcome.failed != 0) {
        std::fprintf(stderr, "%lld pieces written, %s failed: %s\n", static_cast<long long>(outcome.written),
                     outcome.failedPath.c_str(), MessageText(outcome.error).c_str());
        return 1;
    }
    return 0;
}

int Replace(const char* file, const char* find, const char* with, bool deleteBlankLines) {
    const ReplaceRequest request{
        .path = file, .find = FromUtf8(find), .with = FromUtf8(with), .deleteBlankLines = deleteBlankLines};
    const ReplaceOutcome outcome = ReplaceInFile(request);
    std::fprintf(stderr, "%s: %lld replacements, %lld blank lines removed\n", EncodingName(outcome.encoding),
                 static_cast<long long>(outcome.replacements), static_cast<long long>(outcome.blankLinesRemoved));
    if (outcome.status != ReplaceOutcome::Status::Replaced) {
        std::fprintf(stderr, "not replaced: status %d, %s\n", static_cast<int>(outcome.status),
                     MessageText(outcome.error).c_str());
        return 1;
    }
    return 0;
}

// 文本整理 in one pass: the rules of a rule file, 排版, and the output in UTF-8, written back durably.
int Clean(const char* file, const char* ruleFile, const char* output) {
    std::ifstream in(ruleFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const RuleFileContent rules = ReadRuleFile(bytes);
    if (!rules.errors.empty()) {
        std::fprintf(stderr, "rule file refused at line %lld\n", static_cast<long long>(rules.errors[0].line));
        return 1;
    }
    CleanRequest request;
    request.path = file;
    request.rules = rules.rules;
    request.layout.enabled = true;
    request.output = std::strcmp(output, "utf8") == 0 ? OutputEncoding::Utf8 : OutputEncoding::Unchanged;
    request.questionMarks = true;
    const CleanOutcome outcome = CleanFile(request);
    std::fprintf(stderr, "%lld lines, layout %lld changes\n", static_cast<long long>(outcome.linesRead),
                 static_cast<long long>(outcome.layout.changes));
    if (outcome.status != CleanOutcome::Status::Done) {
        std::fprintf(stderr, "not cleaned: status %d, %s\n", static_cast<int>(outcome.status),
                     MessageText(outcome.error).c_str());
        return 1;
    }
    return 0;
}

int Batch(const char* folder, const char* out, const char* sizeInKb) {
    const auto pieceSize = PieceSizeFromKb(std::strtod(sizeInKb, nullptr));
    if (!pieceSize) {
        std::fprintf(stderr, "size refused: %s\n", sizeInKb);
        return 1;
    }
    std::vector<BatchFile> files;
    std::vector<size_t> all;
    for (const std::filesystem::path& path : ListTextFiles(folder)) {
        all.push_back(files.size());
        files.push_back({path, static_cast<int64_t>(std::filesystem::file_size(path))});
    }
    BatchSplit split({.pieceSize = *pieceSize, .choice = {}, .outputFolder = out, .replaceExisting = true,
                      .headingRules = {}, .sourceFolders = {folder}, .afterWritten = {}});
    const BatchSummary summary = RunBatch(files, all, split);
    if (summary.done != static_cast<int64_t>(files.size())) {
        std::fprintf(stderr, "%lld of %zu novels split\n", static_cast<long long>(summary.done), files.size());
        return 1;
    }
    return 0;
}

int Epub(const char* file, const char* book) {
    const FileEncoding found = DetectFileEncoding(file);
    if (found.status != FileEncoding::Status::Text) {
        std::fprintf(stderr, "not a readable text: %s\n", file);
        return 1;
    }
    const SplitSource source{.path = file, .encoding = found.detected, .size = found.size};
    ChapterList list;
    SystemError error = 0;
    if (ReadChapterList(source.path, source.encoding, HeadingRules(), &list, &error) != ChapterListResult::Done) {
        std::fprintf(stderr, "cannot read %s: %s\n", file, MessageText(error).c_str());
        return 1;
    }
    const std::u16string stem = source.path.stem().u16string();
    const BookOutcome outcome =
        WriteEpubBook(source, list, {}, GuessBookDetails(stem, ReadBookHead(source)), book, true);
    std::fprintf(stderr, "%zu chapter headings, %zu contents entries, %lld files\n", list.chapters.size(),
                 outcome.contents.size(), static_cast<long long>(outcome.files));
    if (outcome.end != BookOutcome::End::Written) {
        std::fprintf(stderr, "no book: end %d, %s\n", static_cast<int>(outcome.end), MessageText(outcome.error).c_str());
        return 1;
    }
    return 0;
}

int Chapters(const char* file, bool styles) {
    const FileEncoding found = DetectFileEncodingFromHead(file);
    if (found.status != FileEncoding::Status::Text && found.status != FileEncoding::Status::Undecided) {
        std::fprintf(stderr, "not a text: %s\n", file);
        return 1;
    }
    HeadingRules rules;
    // Styles such a novel's reader adds for headings the built-in rule does not know: they match
    // nothing here, so that every line is tried against each.
    if (styles && !rules.SetStyles(ReadHeadingStyles(u"〖#〗*\nVol.# *\nre:^卷[一二三四五六七八九十百]+[：:].{0,20}$"), nullptr)) {
        std::fprintf(stderr, "styles refused\n");
        return 1;
    }
    ChapterList list;
    SystemError error = 0;
    if (ReadChapterList(file, found.detected, rules, &list, &error) != ChapterListResult::Done) {
        std::fprintf(stderr, "cannot read: %s\n", MessageText(error).c_str());
        return 1;
    }
    std::fprintf(stderr, "%zu chapters\n", list.chapters.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate" && (argc == 4 || ((argc == 5 || argc == 6) && std::strcmp(argv[4], "chapters") == 0)))
        return GenerateGbkText(argv[2], std::strtoll(argv[3], nullptr, 10), argc >= 5,
                               argc == 6 ? std::strtoll(argv[5], nullptr, 10) : int64_t{20} << 10)
                   ? 0
                   : 1;
    if (command == "epub" && argc == 4) return Epub(argv[2], argv[3]);
    if (command == "split" && (argc == 6 || argc == 7)) {
        const std::optional<SplitChoice> choice = ChoiceNamed(argc == 7 ? argv[6] : "size");
        return choice ? Split(argv[2], argv[3], argv[4], argv[5], *choice) : Usage();
    }
    if (command == "generate-replace" && argc == 5)
        return GenerateReplaceText(argv[2], std::strtoll(argv[3], nullptr, 10),
                                   std::strcmp(argv[4], "utf8") == 0 ? TextEncoding::Utf8 : TextEncoding::Gbk)
                   ? 0
                   : 1;
    if (command == "generate-novel" && argc == 4)
        return GenerateNovelText(argv[2], std::strtoll(argv[3], nullptr, 10)) ? 0 : 1;
    if (command == "clean" && argc == 5) return Clean(argv[2], argv[3], argv[4]);
    if (command == "replace" && (argc == 5 || (argc == 6 && std::strcmp(argv[5], "blank-lines") == 0)))
        return Replace(argv[2], argv[3], argv[4], argc == 6);
    if (command == "chapters" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "styles") == 0)))
        return Chapters(argv[2], argc == 4);
    if (command == "calls" && (argc == 4 || argc == 5))
        return TimeCallSizes(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 5);
    if (command == "chinese" && argc == 5) {
        const int result = ConvertChineseFile(argv[2], argv[3], argv[4]);
        return result == 2 ? Usage() : result;
    }
    if (command == "batch" && argc == 5) return Batch(argv[2], argv[3], argv[4]);
    return Usage();
}
