#include "runtime/ChapterList.h"

#include "runtime/EncodingForm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

namespace {

// Tables for the walk below: lead bytes of two- and four-byte characters, and the ASCII blanks.
struct GbkTables {
    unsigned lead[256]{};
    unsigned blank[256]{};
    constexpr GbkTables() {
        for (int b = 0x81; b <= 0xFE; ++b) lead[b] = 1;
        for (const unsigned char b : {' ', '\t', '\r', '\n'}) blank[b] = 1;
    }
};
constexpr GbkTables kGbk;

// GBK: ASCII bytes are characters of their own, 0x80 and 0xFF stand alone, a lead byte takes the next
// (and GB18030's four-byte characters, whose second byte is a digit, three more). The full-width space
// is A1 A1.
int64_t CountGbk(const unsigned char* t, size_t n) {
    int64_t count = 0;
    size_t i = 0;
    // Without a branch on the kind of each character (Chinese and ASCII mixed would mispredict most of
    // them), while four bytes are left: what the loop after it does, step for step.
    for (; i + 4 <= n;) {
        const unsigned b = t[i];
        const unsigned c = t[i + 1];
        const unsigned lead = kGbk.lead[b];
        const unsigned four = lead & static_cast<unsigned>(c - 0x30u <= 9u);
        const unsigned fullWidthSpace = lead & static_cast<unsigned>(b == 0xA1 && c == 0xA1) & (1 - four);
        count += 1 - static_cast<int64_t>(kGbk.blank[b] + fullWidthSpace);
        i += 1 + lead + 2 * four;
    }
    while (i < n) {
        const unsigned char b = t[i];
        if (b < 0x80) {
            count += b != ' ' && b != '\t' && b != '\r' && b != '\n';
            ++i;
        } else if (b == 0x80 || b == 0xFF || i + 1 >= n) {
            ++count;
            ++i;
        } else if (t[i + 1] >= 0x30 && t[i + 1] <= 0x39) {
            ++count;
            i += 4;
        } else {
            count += !(b == 0xA1 && t[i + 1] == 0xA1);
            i += 2;
        }
    }
    return count;
}

// UTF-8: every byte that is no continuation byte begins a character; U+3000 is E3 80 80.
int64_t CountUtf8(const unsigned char* t, size_t n) {
    int64_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = t[i];
        count += (b & 0xC0) != 0x80 && b != ' ' && b != '\t' && b != '\r' && b != '\n';
        if (b == 0xE3 && i + 2 < n && t[i + 1] == 0x80 && t[i + 2] == 0x80) --count;
    }
    return count;
}

// UTF-16: every unit that is no low surrogate.
int64_t CountUtf16(const unsigned char* t, size_t n, bool bigEndian) {
    int64_t count = 0;
    for (size_t i = 0; i + 1 < n; i += 2) {
        const unsigned u = bigEndian ? (t[i] << 8 | t[i + 1]) : (t[i] | t[i + 1] << 8);
        count += !(u >= 0xDC00 && u < 0xE000) && u != 0x20 && u != 0x09 && u != 0x0D && u != 0x0A && u != 0x3000;
    }
    return count;
}

}  // namespace

int64_t CountCharacters(TextEncoding encoding, const unsigned char* text, size_t length) {
    switch (encoding) {
    case TextEncoding::Gbk:
        return CountGbk(text, length);
    case TextEncoding::Utf8:
        return CountUtf8(text, length);
    case TextEncoding::Utf16Le:
        return CountUtf16(text, length, false);
    case TextEncoding::Utf16Be:
        return CountUtf16(text, length, true);
    }
    return 0;
}

namespace {

// What a line that ends a sentence may end with: a heading after such a line begins a new paragraph.
bool EndsSentence(char16_t c) {
    static constexpr std::u16string_view kClosing = u"。！？…”」』）》】〗.!?\"')]～~—：:；;，,";
    return kClosing.find(c) != std::u16string_view::npos;
}

bool IsBlankOrBreak(char16_t c) { return c == u' ' || c == u'\t' || c == u'　' || c == u'\r' || c == u'\n'; }

// Reads the file's lines in order through one buffer, each whole when it is short enough to be a
// heading; a longer line may come in several parts.
class ChapterScanner {
public:
    ChapterScanner(const DetectedEncoding& encoding, const HeadingRules& rules, ChapterList* list,
                   const ChapterListControl& control)
        : encoding_(encoding.encoding),
          form_(FormOf(encoding.encoding)),
          rules_(rules),
          list_(list),
          control_(control),
          bomLength_(encoding.bomLength) {}

    ChapterListResult Run(const std::filesystem::path& path, SystemError* error) {
        InputFile file;
        if (!file.Open(path) || !file.Seek(bomLength_)) {
            *error = file.error();
            return ChapterListResult::ReadFailed;
        }
        const int64_t total = file.Size();
        // Room for a kept part of a line before each read.
        constexpr size_t kKept = kHeadingMaxBytes + 16;
        const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kKept + kStreamCallLimit]);
        size_t kept = 0;
        int64_t base = bomLength_;  // where buffer[0] is in the file
        for (bool first = true;; first = false) {
            if (!first) {
                if (control_.stopRequested && control_.stopRequested()) return ChapterListResult::Stopped;
                Report(base, total);
            }
            const int64_t got = file.Read(buffer.get() + kept, kStreamCallLimit);
            if (got < 0) {
                *error = file.error();
                return ChapterListResult::ReadFailed;
            }
            const bool atEnd = got == 0;
            const size_t length = kept + static_cast<size_t>(got);
            const size_t done = Lines(buffer.get(), length, base, atEnd);
            if (atEnd) break;
            // What is left is the beginning of a line: kept whole when it may still be a heading, else
            // counted up to a character boundary and only its last bytes kept.
            size_t from = done;
            if (length - from > kHeadingMaxBytes + 2 * form_.unit) {
                const size_t limit = length - from - 8;
                const size_t cut = from + form_.cutBefore(buffer.get() + from, length - from, limit);
                Count(buffer.get() + from, cut - from);
                NoteTail(buffer.get() + from, cut - from);
                from = cut;
                longLine_ = true;
            }
            kept = length - from;
            std::memmove(buffer.get(), buffer.get() + from, kept);
            base += static_cast<int64_t>(from);
        }
        Close(total);
        Report(total, total);
        return ChapterListResult::Done;
    }

private:
    // Takes every whole line of text[0, length) (and at the end the last, whole or not); the offset of
    // what is not yet taken.
    size_t Lines(const unsigned char* text, size_t length, int64_t base, bool atEnd) {
        size_t start = 0;
        while (start < length) {
            const size_t end = LineFeedEnd(form_, text, start, length);
            if (end == SIZE_MAX) {
                if (!atEnd) return start;
                Line(text + start, length - start, length - start, base + static_cast<int64_t>(start));
                return length;
            }
            Line(text + start, end - start, end - start - form_.lineFeed.size(), base + static_cast<int64_t>(start));
            start = end;
        }
        return length;
    }

    // One line (or the last part of a long one): size bytes, of which length before its line feed.
    void Line(const unsigned char* line, size_t size, size_t length, int64_t start) {
        const bool partOfLong = longLine_;
        longLine_ = false;
        if (!partOfLong && length <= kHeadingMaxBytes + 2) {
            if (const std::optional<int> style = rules_.Match(encoding_, line, length)) {
                Heading(line, length, start, *style);
                Count(line, size);
                NoteTail(line, length);
                previousHeading_ = true;
                return;
            }
        }
        Count(line, size);
        NoteTail(line, length);
        previousHeading_ = false;
    }

    void Heading(const unsigned char* line, size_t length, int64_t start, int style) {
        Close(start);
        ChapterEntry entry;
        entry.start = start;
        entry.heading = ChapterHeadingText(encoding_, line, length);
        entry.style = style;
        const HeadingInfo info = rules_.Read(style, entry.heading);
        entry.kind = info.kind;
        entry.number = info.number;
        if (style >= 0 && static_cast<size_t>(style) < list_->styleMatches.size())
            ++list_->styleMatches[static_cast<size_t>(style)];
        entry.inParagraph = !previousHeading_ && PreviousLineContinues();
        open_ = std::move(entry);
        characters_ = 0;
    }

    // Ends the open chapter (or the preface) where the next begins.
    void Close(int64_t end) {
        if (open_) {
            open_->bytes = end - open_->start;
            open_->characters = characters_;
            found_.push_back(std::move(*open_));
            open_.reset();
        } else {
            list_->prefaceBytes = end - bomLength_;
            list_->prefaceCharacters = characters_;
        }
    }

    void Count(const unsigned char* text, size_t length) { characters_ += CountCharacters(encoding_, text, length); }

    // Keeps the last bytes of the line just read (a whole character's worth at least), so that a
    // heading after it can tell whether that line ended a sentence.
    void NoteTail(const unsigned char* line, size_t length) {
        constexpr size_t kTail = 32;
        const size_t from = length > kTail ? length - kTail : 0;
        tail_.assign(reinterpret_cast<const char*>(line + from), length - from);
        tailCut_ = from > 0;
    }

    bool PreviousLineContinues() const {
        // The tail may begin inside a character: decoded, its first character may be wrong, its last
        // is right (UTF-16 and UTF-8 resynchronise; in GBK the last two bytes of a line that ends in a
        // double-byte character are that character, and a line feed before them begins no character).
        const std::u16string text =
            form_.decodeEach(reinterpret_cast<const unsigned char*>(tail_.data()), tail_.size());
        auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrBreak);
        if (last == text.rend()) return tailCut_;  // blank (or the file's first line): no paragraph
        return !EndsSentence(*last);
    }

    void Report(int64_t done, int64_t total) {
        list_->chapters.insert(list_->chapters.end(), std::make_move_iterator(found_.begin()),
                               std::make_move_iterator(found_.end()));
        found_.clear();
        if (control_.progress) control_.progress(done, total, *list_);
    }

    TextEncoding encoding_;
    const EncodingForm& form_;
    const HeadingRules& rules_;
    ChapterList* list_;
    const ChapterListControl& control_;
    int64_t bomLength_;
    std::optional<ChapterEntry> open_;
    std::vector<ChapterEntry> found_;
    int64_t characters_ = 0;
    std::string tail_;
    bool tailCut_ = false;
    bool longLine_ = false;  // the next line read is the rest of a line too long to be a heading
    bool previousHeading_ = false;
};

}  // namespace

ChapterListResult ReadChapterList(const std::filesystem::path& path, const DetectedEncoding& encoding,
                                  const HeadingRules& rules, ChapterList* list, SystemError* error,
                                  const ChapterListControl& control) {
    *list = ChapterList{};
    list->styleMatches.assign(rules.StyleCount(), 0);
    *error = 0;
    ChapterScanner scanner(encoding, rules, list, control);
    return scanner.Run(path, error);
}

std::vector<ChapterFinding> CheckChapters(const std::vector<ChapterEntry>& chapters, const std::vector<bool>& ticked) {
    using Kind = ChapterFinding::Kind;
    std::vector<ChapterFinding> findings;
    const auto isTicked = [&](size_t i) { return ticked.empty() || (i < ticked.size() && ticked[i]); };

    // The numbers of the sequence being read, each with the chapter that has it.
    std::map<int64_t, size_t> seen;
    int64_t highest = 0;
    bool volumeBegun = false;
    bool firstSequence = true;
    const auto endSequence = [&] {
        // Every number between the lowest expected (1, or the first number of a volume that goes on
        // counting) and the highest read that no chapter has.
        if (seen.empty()) return;
        int64_t expected = firstSequence ? 1 : seen.begin()->first;
        for (const auto& [number, at] : seen) {
            if (number > expected) {
                ChapterFinding missing{.kind = Kind::Missing, .at = at, .from = expected, .to = number - 1};
                findings.push_back(missing);
            }
            expected = number + 1;
        }
        seen.clear();
        highest = 0;
        firstSequence = false;
    };

    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!isTicked(i)) continue;
        const ChapterEntry& c = chapters[i];
        if (c.kind == HeadingKind::Volume) {
            volumeBegun = true;
            continue;
        }
        if (c.kind == HeadingKind::Chapter) {
            int64_t characters = c.characters;
            for (size_t j = i + 1; j < chapters.size() && !isTicked(j); ++j) characters += chapters[j].characters;
            if (characters < kShortChapterCharacters) findings.push_back({.kind = Kind::Short, .at = i});
        }
        if (c.inParagraph) findings.push_back({.kind = Kind::InParagraph, .at = i});
        if (c.kind != HeadingKind::Chapter || !c.number) continue;
        const int64_t n = *c.number;
        // A volume whose first chapter counts again from the start begins a sequence of its own.
        if (volumeBegun && !seen.empty() && n <= 1) endSequence();
        volumeBegun = false;
        if (const auto earlier = seen.find(n); earlier != seen.end()) {
            findings.push_back({.kind = Kind::Doubled, .at = i, .other = earlier->second});
        } else {
            if (n < highest) findings.push_back({.kind = Kind::OutOfOrder, .at = i});
            seen.emplace(n, i);
        }
        highest = std::max(highest, n);
    }
    endSequence();
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ChapterFinding& a, const ChapterFinding& b) { return a.at < b.at; });
    return findings;
}
