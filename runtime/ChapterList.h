#pragma once
// The chapter list of a novel: every heading line of the file found in one forward pass, in its own
// encoding, each with its chapter's size in bytes and in 字, and what its numbering says about the
// book (chapters missing, doubled, out of order, too short, a heading inside a paragraph). Portable.

#include "runtime/ChapterHeadings.h"
#include "runtime/HeadingRules.h"
#include "runtime/StreamFile.h"
#include "runtime/TextEncoding.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One heading line and the chapter it begins: from the heading to the next heading or the file's end.
struct ChapterEntry {
    int64_t start = 0;       // where the heading line begins in the file
    int64_t bytes = 0;       // the chapter's bytes, its heading included
    int64_t characters = 0;  // its 字: characters other than blanks and line breaks, its heading included
    std::u16string heading;  // the heading line without the blanks around it
    HeadingKind kind = HeadingKind::Chapter;
    std::optional<int64_t> number;  // the number the heading carries, as read
    int style = kBuiltInStyle;      // what found the heading: the built-in rule or a user style
    // The line before the heading is text that does not end a sentence: the "heading" may be a line
    // of a paragraph that begins like one.
    bool inParagraph = false;
};

struct ChapterList {
    int64_t prefaceBytes = 0;  // the text before the first heading, its byte-order mark not counted
    int64_t prefaceCharacters = 0;
    std::vector<ChapterEntry> chapters;
    std::vector<int64_t> styleMatches;  // the headings each user style found, in the order of the styles
};

struct ChapterListControl {
    // Asked now and then: true stops the reading.
    std::function<bool()> stopRequested;
    // Bytes read so far of the total, and the list as far as it is read (its chapters complete), now
    // and then and once at the end; called on the reading thread.
    std::function<void(int64_t done, int64_t total, const ChapterList& list)> progress;
};

enum class ChapterListResult { Done, Stopped, ReadFailed };

// Reads the file's chapter list: the whole file once, through one buffer. encoding is the file's,
// with its byte-order mark. Unticked headings (rules.Excluded) are listed too: the list shows every
// line that looks like a heading, and the caller merges the chapters of unticked ones.
ChapterListResult ReadChapterList(const std::filesystem::path& path, const DetectedEncoding& encoding,
                                  const HeadingRules& rules, ChapterList* list, SystemError* error,
                                  const ChapterListControl& control = {});

// The characters of text[0, length) other than blanks (space, tab, U+3000) and line breaks (CR, LF),
// in the encoding. The text begins and ends between whole characters.
int64_t CountCharacters(TextEncoding encoding, const unsigned char* text, size_t length);

// What the numbering of a chapter list says. Chapters are numbered in sequences: the book's, or, when a
// volume's first chapter begins again at 1 (or below the number before), the volume's.
struct ChapterFinding {
    enum class Kind {
        Missing,     // numbers from..to do not appear in their sequence
        Doubled,     // chapter `at` has the number of chapter `other`, earlier in its sequence
        OutOfOrder,  // chapter `at` comes after a higher number of its sequence
        Short,       // chapter `at` holds fewer than kShortChapterCharacters 字
        InParagraph  // chapter `at`'s heading line is inside a paragraph
    } kind = Kind::Missing;
    size_t at = 0;     // index into the chapters; for Missing, the chapter after the gap (or the last)
    size_t other = 0;  // Doubled: the earlier chapter with the same number
    int64_t from = 0;  // Missing: the first and last numbers missing
    int64_t to = 0;

    friend bool operator==(const ChapterFinding&, const ChapterFinding&) = default;
};

inline constexpr int64_t kShortChapterCharacters = 200;

// Checks the numbering of the chapters whose ticked[i] is true (all when ticked is empty); the sizes of
// a ticked chapter include the unticked ones after it. In the order of the chapters.
std::vector<ChapterFinding> CheckChapters(const std::vector<ChapterEntry>& chapters,
                                          const std::vector<bool>& ticked = {});
