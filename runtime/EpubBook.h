#pragma once
// A novel made into an EPUB 3 book that also carries the EPUB 2 NCX for older readers: its contents are
// the chapter list (volumes a level above their chapters, the text before the first heading a 前言),
// one XHTML file per chapter (a long chapter continued in further files, none much past
// kBookFileLimit), paragraphs from the lines, the title and author from the file's name or first
// lines. The text is read once through one buffer and the book written as it goes, so that memory
// stays small whatever the novel's size. Portable.

#include "runtime/ChapterList.h"
#include "runtime/Split.h"
#include "runtime/StreamFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct BookDetails {
    std::u16string title;
    std::u16string author;
    std::filesystem::path cover;  // a PNG or JPEG picture; empty for none
};

// The title and author a novel gives: from its file's name (stem, without ".txt"): "《书名》作者：某某",
// "书名 作者：某某" or "书名"; or, when the name is only a title, from its first lines ("书名：",
// "作者："), given as head (its first few KB, decoded).
BookDetails GuessBookDetails(std::u16string_view stem, std::u16string_view head);

// The first bytes of the source decoded, for GuessBookDetails; empty when it cannot be read.
std::u16string ReadBookHead(const SplitSource& source);

// Where the book of a text goes: beside it, with ".epub" for its extension.
std::filesystem::path BookPathFor(const std::filesystem::path& text);

// No XHTML file of a book grows past this by more than one paragraph of the text's longest line cut
// (kBookLineCut): a long chapter goes on in another file.
inline constexpr int64_t kBookFileLimit = int64_t{256} << 10;
// A text with no heading is cut into sections of about this many bytes, at line ends.
inline constexpr int64_t kBookSectionBytes = int64_t{100} << 10;
// A line longer than this many bytes is made into more than one paragraph.
inline constexpr int64_t kBookLineCut = int64_t{16} << 10;

// One entry of the book's table of contents.
struct BookContentsEntry {
    std::u16string title;
    int level = 1;  // 1, or 2 for a chapter inside a volume
    friend bool operator==(const BookContentsEntry&, const BookContentsEntry&) = default;
};

struct BookControl {
    // Asked between reads: true stops the work, and no book is left.
    std::function<bool()> stopRequested;
    // Bytes of the text read so far of the total, now and then.
    std::function<void(int64_t done, int64_t total)> progress;
};

struct BookOutcome {
    enum class End {
        Written,
        Stopped,
        SourceFailed,   // the text could not be read, or it changed since its list was read
        CoverFailed,    // the cover cannot be read, or is no PNG or JPEG
        TargetFailed,   // the book could not be written
    } end = End::TargetFailed;
    SystemError error = 0;
    std::vector<BookContentsEntry> contents;
    int64_t files = 0;  // the XHTML files of the text
};

// Writes the book of source, with its chapter list (ticked[i] for list.chapters[i]; all when empty),
// to a new file at target; an existing file there is replaced only when told, and then only once the
// new book is whole. Nothing of a book that fails or is stopped is left.
BookOutcome WriteEpubBook(const SplitSource& source, const ChapterList& list, const std::vector<bool>& ticked,
                          const BookDetails& details, const std::filesystem::path& target, bool replaceExisting,
                          const BookControl& control = {});
