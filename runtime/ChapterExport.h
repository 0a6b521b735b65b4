#pragma once
// Chapters of a novel written out as texts of their own, from its chapter list: chosen chapters into
// one file, or every N chapters into a file named after its range (书名_第1-10章.txt). The bytes are
// copied as they are, in the file's encoding, its byte-order mark first. Portable.

#include "runtime/ChapterList.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Bytes [begin, end) of the source.
struct ChapterSpan {
    int64_t begin = 0;
    int64_t end = 0;
};

// Chapters put together: where they lie in the source and the chapters' ordinals (1-based, counting
// ticked chapters; volume headings go with the chapter after them and are not counted).
struct ChapterGroup {
    ChapterSpan span;
    int64_t first = 0;
    int64_t last = 0;
};

// The ticked chapters of the list (ticked[i] for chapters[i]; all when empty) in groups of `every`
// (> 0) chapters, in order, covering the whole text: the preface goes with the first group, an
// unticked heading with the chapter before it, a volume heading with the chapter after it, and what
// follows the last chapter with the last group. sourceSize is the file's size, bomLength its mark's.
std::vector<ChapterGroup> GroupChapters(const ChapterList& list, const std::vector<bool>& ticked, int64_t every,
                                        int64_t sourceSize, int bomLength);

// The spans of the chosen rows (indices into list.chapters, ascending): each ticked row's chapter, up to
// the next ticked heading; unticked rows chosen alone add nothing of their own.
std::vector<ChapterSpan> ChosenChapterSpans(const ChapterList& list, const std::vector<bool>& ticked,
                                            const std::vector<size_t>& rows, int64_t sourceSize);

// name + "_第" + first + "-" + last + "章.txt", or name + "_第" + first + "章.txt" for one chapter.
std::u16string ChapterRangeName(const std::u16string& name, int64_t first, int64_t last);

// Writes the spans of the source, in order, to a new file at target, the source's byte-order mark
// first. An existing file there is replaced only when told. False (with *error; 0 when stop said so
// or the source ended before its spans did, as a changed file does)
// when it cannot be written; nothing of it is then left. stop is asked between calls.
bool WriteChapterSpans(const SplitSource& source, const std::vector<ChapterSpan>& spans,
                       const std::filesystem::path& target, bool replaceExisting, SystemError* error,
                       const std::function<bool()>& stop = {});
