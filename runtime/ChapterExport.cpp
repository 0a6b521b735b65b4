/*
 * Cuts a novel's text into byte spans by its chapter list and copies those spans into files of
 * their own. GroupChapters splits the whole text into groups of a fixed count of ticked chapters,
 * and ChapterRangeName names each group's file. ChosenChapterSpans turns chosen rows into spans,
 * joining spans that touch. WriteChapterSpans copies the byte-order mark and then the spans
 * through one buffer. Spans are byte offsets into the source, so they hold only while the file is
 * unchanged.
 */
#include "runtime/ChapterExport.h"

#include <algorithm>
#include <memory>

namespace {

// An empty tick list ticks every chapter; an index past a shorter list counts as unticked.
bool IsTicked(const std::vector<bool>& ticked, size_t i) { return ticked.empty() || (i < ticked.size() && ticked[i]); }

std::u16string Digits(int64_t n) {
    const std::string ascii = std::to_string(n);
    return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace

std::vector<ChapterGroup> GroupChapters(const ChapterList& list, const std::vector<bool>& ticked, int64_t every,
                                        int64_t sourceSize, int bomLength) {
    std::vector<ChapterGroup> groups;
    const std::vector<ChapterEntry>& chapters = list.chapters;
    int64_t counted = 0;
    // The first group starts right after the byte-order mark, so any preface goes with it.
    int64_t groupStart = bomLength;
    int64_t pendingVolume = -1;  // where a volume heading waiting for its chapter begins
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!IsTicked(ticked, i)) continue;
        if (chapters[i].kind == HeadingKind::Volume) {
            if (pendingVolume < 0) pendingVolume = chapters[i].start;
            continue;
        }
        const int64_t begins = pendingVolume >= 0 ? pendingVolume : chapters[i].start;
        pendingVolume = -1;
        // A group closes when the chapter after a multiple of every arrives. With every 10, the
        // 11th chapter sees counted 10, so ordinals 1-10 end where the 11th, or its volume
        // heading, begins.
        if (counted > 0 && counted % every == 0) {
            groups.push_back({{groupStart, begins}, counted - every + 1, counted});
            groupStart = begins;
        }
        ++counted;
    }
    if (counted > 0) {
        // The last group's first ordinal: with 23 chapters and every 10, (22 / 10) * 10 + 1 = 21,
        // so it holds 21-23 and runs to the file's end.
        const int64_t first = (counted - 1) / every * every + 1;
        groups.push_back({{groupStart, sourceSize}, first, counted});
    }
    return groups;
}

std::vector<ChapterSpan> ChosenChapterSpans(const ChapterList& list, const std::vector<bool>& ticked,
                                            const std::vector<size_t>& rows, int64_t sourceSize) {
    std::vector<ChapterSpan> spans;
    const std::vector<ChapterEntry>& chapters = list.chapters;
    for (const size_t row : rows) {
        if (row >= chapters.size() || !IsTicked(ticked, row)) continue;
        // The span runs to the next ticked heading, so the unticked headings after this row fall
        // inside it.
        size_t next = row + 1;
        while (next < chapters.size() && !IsTicked(ticked, next)) ++next;
        const int64_t end = next < chapters.size() ? chapters[next].start : sourceSize;
        // Chapters next to each other are one span.
        if (!spans.empty() && spans.back().end == chapters[row].start) spans.back().end = end;
        else spans.push_back({chapters[row].start, end});
    }
    return spans;
}

std::u16string ChapterRangeName(const std::u16string& name, int64_t first, int64_t last) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a chain of + on these strings.
    std::u16string out = name;
    out += u"_第";
    out += Digits(first);
    if (last != first) {
        out += u'-';
        out += Digits(last);
    }
    out += u"章.txt";
    return out;
}

bool WriteChapterSpans(const SplitSource& source, const std::vector<ChapterSpan>& spans,
                       const std::filesystem::path& target, bool replaceExisting, SystemError* error,
                       const std::function<bool()>& stop) {
    *error = 0;
    InputFile in;
    if (!in.Open(source.path)) {
        *error = in.error();
        return false;
    }
    OutputFile out;
    if (!out.Create(target, replaceExisting ? OutputFile::Existing::Overwrite : OutputFile::Existing::Fail)) {
        *error = out.error();
        return false;
    }
    const auto failed = [&](SystemError why) {
        *error = why;
        out.Discard();
        return false;
    };
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kStreamCallLimit]);
    const int bom = source.encoding.bomLength;
    if (bom > 0) {
        // The mark is read from offset 0 and written before any span.
        if (!in.Seek(0) || in.Read(buffer.get(), bom) != bom) return failed(in.error());
        if (!out.Write(buffer.get(), bom)) return failed(out.error());
    }
    for (const ChapterSpan& span : spans) {
        if (!in.Seek(span.begin)) return failed(in.error());
        for (int64_t left = span.end - span.begin; left > 0;) {
            // stop is asked before each read; a stop gives error 0 and discards the partial file.
            if (stop && stop()) return failed(0);
            const int64_t got = in.Read(buffer.get(), std::min(left, kStreamCallLimit));
            if (got < 0) return failed(in.error());
            // The file ended before its chapters did: it changed since its list was read.
            if (got == 0) return failed(0);
            if (!out.Write(buffer.get(), got)) return failed(out.error());
            left -= got;
        }
    }
    if (!out.Flush()) return failed(out.error());
    // When Finish fails, its error is reported without calling Discard.
    if (!out.Finish()) {
        *error = out.error();
        return false;
    }
    return true;
}
