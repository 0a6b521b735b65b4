/*
 * Turns a split plain-text source into an EPUB 3 book. WriteEpubBook first writes the fixed
 * entries: the mimetype, the container, the stylesheet and an optional cover. PlanParts then turns
 * the ticked headings into byte ranges, and a BookWriter streams each range line by line into
 * numbered XHTML files. The BookWriter feeds the byte-order mark and every byte it reads into
 * SHA-1, so the identifier depends only on those bytes. Its list of files then drives nav.xhtml,
 * toc.ncx and content.opf, which are written last. Any failure discards the partial output.
 * GuessBookDetails and ReadBookHead guess a title and author from a file stem and the text's first
 * lines.
 */
#include "runtime/EpubBook.h"

#include "runtime/Transcode.h"
#include "runtime/Utf8.h"
#include "runtime/ZipWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// ---- Text into XML ----

// The blanks a line is trimmed of: the indent the CSS gives again, and what ends a line.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\u3000' || c == u'\uFEFF'; }

// Strips IsBlank characters from both ends, so a CRLF line loses its '\r' and an all-blank line
// becomes empty, which TakeLine then drops.
std::u16string_view Trimmed(std::u16string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The text as XML character data in UTF-8: the characters with a meaning in markup escaped, and the
// ones XML cannot hold (control characters, a half of a surrogate pair, U+FFFE and U+FFFF) left out,
// a broken surrogate as U+FFFD.
void AppendXml(std::string& out, std::u16string_view text) {
    // Works on whole code points, so a valid surrogate pair is escaped and encoded once as a
    // single character.
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is combined; for example D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = U+1F600, and the low half is consumed by ++i.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // The apostrophe is not escaped: the output goes only into element text and into
        // attributes quoted with double quotes.
        switch (c) {
            case U'&': out += "&amp;"; continue;
            case U'<': out += "&lt;"; continue;
            case U'>': out += "&gt;"; continue;
            case U'"': out += "&quot;"; continue;
            default: break;
        }
        // Tab is the only C0 control kept; the other C0 controls, DEL and the C1 range 0x80–0x9F
        // are dropped.
        if ((c < 0x20 && c != U'\t') || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) continue;
        AppendUtf8(out, c);
    }
}

// A line's bytes as UTF-16. GBK is read as code page 936 reads it, which has no four-byte characters;
// those of GB18030 beyond U+FFFF (emoji, the rarer CJK ideographs) follow a linear rule and are
// decoded here, so that a GB18030 novel's book keeps them. The four-byte forms of BMP characters
// (a few hundred, in ranges) stay as the code page gives them.
std::u16string DecodeLine(const unsigned char* data, size_t size, TextEncoding encoding) {
    // Other encodings need no special handling and are decoded in one call.
    if (encoding != TextEncoding::Gbk) return DecodeText(data, size, encoding);
    // A quick scan for a possible four-byte form: a lead byte from 0x90 to 0xE3 followed by an
    // ASCII digit, with four bytes still available. A line with none is decoded whole.
    bool maybe = false;
    for (size_t i = 0; i + 3 < size && !maybe; ++i)
        maybe = data[i] >= 0x90 && data[i] <= 0xE3 && data[i + 1] >= 0x30 && data[i + 1] <= 0x39;
    if (!maybe) return DecodeText(data, size, encoding);
    std::u16string text;
    size_t run = 0;
    // run marks the first byte not yet decoded. Each four-byte supplementary character first
    // flushes the bytes before it through DecodeText, and its own bytes are then skipped.
    for (size_t i = 0; i < size;) {
        const int length = CharacterLength(encoding, data + i, size - i);
        if (length == 4 && data[i] >= 0x90 && data[i] <= 0xE3) {
            text += DecodeText(data + run, i - run, encoding);
            // A linear index from the first supplementary code point. For example 95 32 82 36
            // gives ((5*10+2)*126+1)*10+6 = 65536, which is U+20000, written as D840 DC00.
            const uint32_t index =
                (((data[i] - 0x90u) * 10 + (data[i + 1] - 0x30u)) * 126 + (data[i + 2] - 0x81u)) * 10 + (data[i + 3] - 0x30u);
            // An index of 0x100000 or more would pass U+10FFFF, so U+FFFD is used instead.
            if (index < 0x100000) {
                text += static_cast<char16_t>(0xD800 + (index >> 10));
                text += static_cast<char16_t>(0xDC00 + (index & 0x3FF));
            } else {
                text += u'\uFFFD';
            }
            i += 4;
            run = i;
            continue;
        }
        i += static_cast<size_t>(length);
    }
    // The tail after the last four-byte character, or the whole line if it had none.
    text += DecodeText(data + run, size - run, encoding);
    return text;
}

std::string Xml(std::u16string_view text) {
    std::string out;
    AppendXml(out, text);
    return out;
}

// ---- The identifier ----

// SHA-1, for the name-based (version 5 style) UUID of the text.
class Sha1 {
public:
    // Fills the 64-byte block and compresses each full one. total_ counts every byte given, for
    // the length in the padding.
    void Take(const unsigned char* data, size_t length) {
        total_ += length;
        while (length > 0) {
            const size_t n = std::min(length, size_t{64} - used_);
            std::memcpy(block_.data() + used_, data, n);
            used_ += n;
            data += n;
            length -= n;
            if (used_ == 64) {
                Compress();
                used_ = 0;
            }
        }
    }
    // Pads the running state itself with 0x80, then zeros up to 56 bytes in the block, then the
    // bit count before padding as 64 big-endian bits. It therefore belongs after the last Take.
    // The digest is h_ written big-endian.
    std::array<unsigned char, 20> Finish() {
        const uint64_t bits = total_ * 8;
        const unsigned char one = 0x80, zero = 0;
        Take(&one, 1);
        while (used_ != 56) Take(&zero, 1);
        unsigned char length[8];
        for (int i = 0; i < 8; ++i) length[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        Take(length, 8);
        std::array<unsigned char, 20> digest{};
        for (int i = 0; i < 20; ++i) digest[i] = static_cast<unsigned char>(h_[i / 4] >> (24 - 8 * (i % 4)));
        return digest;
    }

private:
    static uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
    // Expands the block into the 80-word schedule, then runs four rounds of 20 steps, each with
    // its own function and constant.
    void Compress() {
        uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t{block_[4 * i]} << 24 | uint32_t{block_[4 * i + 1]} << 16 | uint32_t{block_[4 * i + 2]} << 8 |
                   block_[4 * i + 3];
        for (int i = 16; i < 80; ++i) w[i] = Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
        for (int i = 0; i < 80; ++i) {
            uint32_t f, k;
            if (i < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (i < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (i < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            const uint32_t t = Rotate(a, 5) + f + e + k + w[i];
            e = d, d = c, c = Rotate(b, 30), b = a, a = t;
        }
        h_[0] += a, h_[1] += b, h_[2] += c, h_[3] += d, h_[4] += e;
    }

    std::array<uint32_t, 5> h_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::array<unsigned char, 64> block_{};
    size_t used_ = 0;
    uint64_t total_ = 0;
};

// Uses the first 16 of the 20 digest bytes. Hyphens before bytes 4, 6, 8 and 10 give the
// 8-4-4-4-12 hex groups.
std::string UuidOf(std::array<unsigned char, 20> digest) {
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);  // version 5: from a SHA-1 hash
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string text = "urn:uuid:";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

// ---- The fixed files ----

// The book's date of change is fixed, so that the same text makes the same book.
constexpr char kModified[] = "2000-01-01T00:00:00Z";

// Points reading systems at OEBPS/content.opf, which WriteEpubBook adds only after all text files
// are written.
constexpr char kContainer[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "  <rootfiles>\n"
    "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "  </rootfiles>\n"
    "</container>\n";

// Chinese text: generous line height, paragraphs indented by two characters instead of the 　　 the
// text had, and the CJK fonts each kind of reader has.
constexpr char kStyle[] =
    "body {\n"
    "  margin: 0 0.5em;\n"
    "  font-family: \"Noto Serif CJK SC\", \"Source Han Serif SC\", \"Songti SC\", \"SimSun\", serif;\n"
    "  line-height: 1.8;\n"
    "  text-align: justify;\n"
    "}\n"
    "h1, h2 {\n"
    "  font-family: \"Noto Sans CJK SC\", \"Source Han Sans SC\", \"PingFang SC\", \"Microsoft YaHei\", sans-serif;\n"
    "  text-align: center;\n"
    "  line-height: 1.4;\n"
    "  margin: 1.5em 0 1em 0;\n"
    "}\n"
    "h1 { font-size: 1.6em; }\n"
    "h2 { font-size: 1.3em; }\n"
    "p {\n"
    "  text-indent: 2em;\n"
    "  margin: 0 0 0.3em 0;\n"
    "}\n"
    "div.cover { text-align: center; }\n"
    "div.cover img { max-width: 100%; max-height: 100%; }\n";

// Every text file and the cover page begin with this and end with kXhtmlEnd; the title is escaped.
std::string XhtmlStart(std::u16string_view title) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "xml:lang=\"zh\" lang=\"zh\">\n"
        "<head>\n<title>";
    text += Xml(title);
    text +=
        "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n"
        "<body>\n";
    return text;
}

// TakeLine counts this closing text when it decides whether another paragraph still fits in the
// file.
constexpr char kXhtmlEnd[] = "</body>\n</html>\n";

// ASCII digits widened to UTF-16, for example 12 becomes u"12".
std::u16string Digits(int64_t n) {
    const std::string ascii = std::to_string(n);
    return std::u16string(ascii.begin(), ascii.end());
}

// Numbers are 1-based and zero-padded to five digits, for example 3 becomes "t00003.xhtml". The
// stem before '.' also serves as the manifest id.
std::string FileName(int64_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "t%05lld.xhtml", static_cast<long long>(n));
    return name;
}

// ---- What the book is made of ----

// A stretch of the source that begins a contents entry: the preface, a volume or a chapter from its
// heading (its heading line not repeated as a paragraph), or the whole text when it has no heading.
struct BookPart {
    // Byte offsets in the source file, begin inclusive and end exclusive.
    int64_t begin = 0;
    int64_t end = 0;
    std::u16string title;
    enum class Kind { Preface, Volume, Chapter, Unheaded } kind = Kind::Chapter;
};

// An empty vector means every heading is ticked; an index past a shorter vector counts as
// unticked.
bool IsTicked(const std::vector<bool>& ticked, size_t i) { return ticked.empty() || (i < ticked.size() && ticked[i]); }

// Example: headings at 10, 500 and 900, ticked {false, true, true}, bom 3 and size 1200 give a
// preface 3–500 holding the heading at 10 as text, then chapters 500–900 and 900–1200.
std::vector<BookPart> PlanParts(const ChapterList& list, const std::vector<bool>& ticked, int64_t size, int bom) {
    std::vector<BookPart> parts;
    const std::vector<ChapterEntry>& chapters = list.chapters;
    size_t first = 0;
    while (first < chapters.size() && !IsTicked(ticked, first)) ++first;
    // With no ticked heading, the whole text after the byte-order mark becomes one unheaded part.
    if (first == chapters.size()) {
        parts.push_back({bom, size, u"", BookPart::Kind::Unheaded});
        return parts;
    }
    // The preface holds the unticked headings before the first ticked one as text; one without a
    // character is left out when it has been read.
    if (chapters[first].start > bom) parts.push_back({bom, chapters[first].start, u"前言", BookPart::Kind::Preface});
    for (size_t i = first; i < chapters.size(); ++i) {
        if (!IsTicked(ticked, i)) continue;
        // Unticked headings after a ticked one stay inside its range, so their lines become
        // paragraphs of that chapter.
        size_t next = i + 1;
        while (next < chapters.size() && !IsTicked(ticked, next)) ++next;
        const int64_t end = next < chapters.size() ? chapters[next].start : size;
        parts.push_back({chapters[i].start, end, chapters[i].heading,
                         chapters[i].kind == HeadingKind::Volume ? BookPart::Kind::Volume : BookPart::Kind::Chapter});
    }
    return parts;
}

// One per XHTML text file, in the order written; level is 1 or 2 for a contents entry.
struct ManifestFile {
    std::string name;
    std::u16string title;  // the contents entry it begins; empty for a continuation
    int level = 0;         // 0 for a file that begins no entry
};

// Reads the source's lines and makes the book's files.
class BookWriter {
public:
    // unit_ is the code-unit width, 2 for UTF-16, so line breaks are matched two bytes at a time.
    // The buffer holds one Read of at most kStreamCallLimit bytes.
    BookWriter(const SplitSource& source, ZipWriter& zip, const BookControl& control, BookOutcome& outcome)
        : source_(source), zip_(zip), control_(control), outcome_(outcome),
          unit_(source.encoding.encoding == TextEncoding::Utf16Le || source.encoding.encoding == TextEncoding::Utf16Be
                    ? 2
                    : 1),
          buffer_(new unsigned char[kStreamCallLimit]) {}

    bool Open() {
        if (in_.Open(source_.path)) return true;
        return Fail(BookOutcome::End::SourceFailed, in_.error());
    }

    // The text's byte-order mark goes into the identifier's hash as well.
    bool TakeMark() {
        const int bom = source_.encoding.bomLength;
        if (bom == 0) return true;
        // Seeks to 0 explicitly, because parts begin after the mark. A short read counts as a
        // source failure.
        if (!in_.Seek(0) || in_.Read(buffer_.get(), bom) != bom) return Fail(BookOutcome::End::SourceFailed, in_.error());
        hash_.Take(buffer_.get(), static_cast<size_t>(bom));
        return true;
    }

    // Unheaded parts are titled "第N部分" and start a new section count. A chapter is level 2 once
    // any volume has come before it. A volume gets an h1, a chapter an h2, and the preface no
    // heading element.
    bool WritePart(const BookPart& part, bool insideVolume) {
        kind_ = part.kind;
        if (part.kind == BookPart::Kind::Unheaded) {
            sectionBytes_ = 0;
            StartFile(SectionTitle(), 1);
        } else {
            const int level = part.kind == BookPart::Kind::Chapter && insideVolume ? 2 : 1;
            StartFile(part.title, level);
            if (part.kind != BookPart::Kind::Preface) {
                body_ += part.kind == BookPart::Kind::Volume ? "<h1>" : "<h2>";
                AppendXml(body_, part.title);
                body_ += part.kind == BookPart::Kind::Volume ? "</h1>\n" : "</h2>\n";
            }
        }
        // A volume or chapter range starts at its heading line, so that line is dropped instead of
        // repeated as a paragraph.
        skipLine_ = part.kind == BookPart::Kind::Volume || part.kind == BookPart::Kind::Chapter;
        if (!ReadLines(part.begin, part.end)) return false;
        // A preface without a single paragraph that stayed in one file is removed without a zip
        // entry or count, though its bytes are already in the hash.
        if (part.kind == BookPart::Kind::Preface && paragraphs_ == 0 && files_.size() == 1) {
            files_.pop_back();
            return true;
        }
        return EndFile();
    }

    bool Failed() const { return failed_; }
    const std::vector<ManifestFile>& Files() const { return files_; }
    // Called after the last part, so the hash covers the mark and every part's bytes.
    std::string Identifier() { return UuidOf(hash_.Finish()); }

    // Records why writing ended and returns false, so callers can return its result directly.
    bool Fail(BookOutcome::End end, SystemError error) {
        failed_ = true;
        outcome_.end = end;
        outcome_.error = error;
        return false;
    }

private:
    // Counts up on each call, so the second section is titled 第2部分; the counter is mutable because
    // the method is const.
    std::u16string SectionTitle() const {
        std::u16string title = u"第";
        title += Digits(++sectionCount_);
        title += u"部分";
        return title;
    }

    void StartFile(std::u16string title, int level) {
        // The name comes from the count before the push, so the first file is t00001.xhtml.
        files_.push_back({FileName(static_cast<int64_t>(files_.size()) + 1), title, level});
        currentTitle_ = std::move(title);
        body_ = XhtmlStart(currentTitle_);
        paragraphs_ = 0;
    }

    // Counts the file in the outcome before adding it. A failed Add reports error 0, which
    // WriteEpubBook replaces with the output file's error.
    bool EndFile() {
        body_ += kXhtmlEnd;
        ++outcome_.files;
        if (zip_.Add("OEBPS/" + files_.back().name, body_, ZipWriter::Method::Deflated)) return true;
        return Fail(BookOutcome::End::TargetFailed, 0);
    }

    // Reads the range in chunks of at most kStreamCallLimit bytes. Each chunk is hashed, appended
    // to pending_ and cut into lines, and the stop request is checked before every read. The last
    // call takes the final line even without a break.
    bool ReadLines(int64_t begin, int64_t end) {
        if (!in_.Seek(begin)) return Fail(BookOutcome::End::SourceFailed, in_.error());
        pending_.clear();
        for (int64_t left = end - begin; left > 0;) {
            if (control_.stopRequested && control_.stopRequested()) return Fail(BookOutcome::End::Stopped, 0);
            const int64_t got = in_.Read(buffer_.get(), std::min(left, kStreamCallLimit));
            if (got < 0) return Fail(BookOutcome::End::SourceFailed, in_.error());
            // The file ended before its chapters did: it changed since its list was read.
            if (got == 0) return Fail(BookOutcome::End::SourceFailed, 0);
            hash_.Take(buffer_.get(), static_cast<size_t>(got));
            left -= got;
            read_ += got;
            pending_.append(reinterpret_cast<const char*>(buffer_.get()), static_cast<size_t>(got));
            if (!TakeLines(false)) return false;
            if (control_.progress) control_.progress(read_, source_.size);
        }
        return TakeLines(true);
    }

    // Where the line break at or after from is, in the text's code units; npos when none.
    size_t LineBreak(size_t from) const {
        const bool bigEndian = source_.encoding.encoding == TextEncoding::Utf16Be;
        // For one-byte units, memchr scans the rest at once and returns on the first pass. For
        // UTF-16 only aligned pairs are checked: 0A 00 in little-endian, 00 0A in big-endian.
        for (size_t i = from; i + unit_ <= pending_.size(); i += unit_) {
            if (unit_ == 1) {
                const void* found = std::memchr(pending_.data() + i, '\n', pending_.size() - i);
                return found ? static_cast<size_t>(static_cast<const char*>(found) - pending_.data()) : std::string::npos;
            }
            if (pending_[i + (bigEndian ? 1 : 0)] == '\n' && pending_[i + (bigEndian ? 0 : 1)] == 0) return i;
        }
        return std::string::npos;
    }

    // Makes paragraphs of the whole lines in pending_ (of all of it at the part's end), and cuts a line
    // too long to wait for.
    bool TakeLines(bool atEnd) {
        size_t from = 0;
        for (;;) {
            // Each whole line ends just before its break, and the next search starts past the
            // break's unit.
            const size_t lineBreak = LineBreak(from);
            if (lineBreak == std::string::npos) break;
            if (!TakeLine(from, lineBreak - from)) return false;
            from = lineBreak + unit_;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(pending_.data());
        // A tail with no break, longer than kBookLineCut, is cut at a character boundary from
        // CutBefore. If that finds none, one character is taken so the loop still advances.
        while (pending_.size() - from > static_cast<size_t>(kBookLineCut)) {
            size_t cut = CutBefore(source_.encoding.encoding, bytes + from, pending_.size() - from, kBookLineCut);
            if (cut == 0) cut = static_cast<size_t>(CharacterLength(source_.encoding.encoding, bytes + from, pending_.size() - from));
            if (!TakeLine(from, cut)) return false;
            from += cut;
            skipLine_ = false;  // a heading line is never this long: what was cut is text
        }
        // At the end of a part, the rest without a break is the last line.
        if (atEnd && from < pending_.size()) {
            if (!TakeLine(from, pending_.size() - from)) return false;
            from = pending_.size();
        }
        // Consumed bytes go; a partial line waits for the next chunk.
        pending_.erase(0, from);
        return true;
    }

    bool TakeLine(size_t at, size_t length) {
        // Drops exactly one line, the part's heading.
        if (skipLine_) {
            skipLine_ = false;
            return true;
        }
        const std::u16string decoded = DecodeLine(reinterpret_cast<const unsigned char*>(pending_.data()) + at, length,
                                                  source_.encoding.encoding);
        const std::u16string_view line = Trimmed(decoded);
        // Blank lines make no paragraph, but their bytes still count toward sectionBytes_ below.
        if (!line.empty()) {
            // A text with no heading goes into sections of about kBookSectionBytes.
            if (kind_ == BookPart::Kind::Unheaded && sectionBytes_ >= kBookSectionBytes && paragraphs_ > 0) {
                if (!EndFile()) return false;
                sectionBytes_ = 0;
                StartFile(SectionTitle(), 1);
            }
            paragraph_ = "<p>";
            AppendXml(paragraph_, line);
            paragraph_ += "</p>\n";
            // A long chapter goes on in a file of its own, which the contents do not list.
            if (paragraphs_ > 0 &&
                static_cast<int64_t>(body_.size() + paragraph_.size() + sizeof kXhtmlEnd) > kBookFileLimit) {
                if (!EndFile()) return false;
                StartFile(currentTitle_, 0);
                files_.back().title.clear();
            }
            body_ += paragraph_;
            ++paragraphs_;
        }
        // Counts source bytes plus one line-break unit per line, as the measure for unheaded
        // sections.
        sectionBytes_ += static_cast<int64_t>(length + unit_);
        return true;
    }

    const SplitSource& source_;
    ZipWriter& zip_;
    const BookControl& control_;
    BookOutcome& outcome_;
    const size_t unit_;
    std::unique_ptr<unsigned char[]> buffer_;
    InputFile in_;
    Sha1 hash_;
    // Bytes read across all parts, reported as progress against the source size.
    int64_t read_ = 0;
    bool failed_ = false;

    std::vector<ManifestFile> files_;
    BookPart::Kind kind_ = BookPart::Kind::Chapter;
    std::u16string currentTitle_;
    std::string body_;
    std::string paragraph_;
    // Raw source bytes read but not yet made into lines.
    std::string pending_;
    int64_t paragraphs_ = 0;
    bool skipLine_ = false;
    // Source bytes taken since the current unheaded section began.
    int64_t sectionBytes_ = 0;
    mutable int64_t sectionCount_ = 0;
};

// ---- The navigation, the NCX and the package ----

std::string NavigationDocument(const std::vector<ManifestFile>& files) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "xml:lang=\"zh\" lang=\"zh\">\n"
        "<head>\n<title>目录</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n"
        "<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n";
    // Levels are only 1 or 2, so at most one nested list. Example for levels 1, 2, 2, 1: the first
    // item is opened; a nested <ol> goes inside it; each later item closes the previous <li>; the
    // return to level 1 closes the nested list and its parent item.
    int open = 1;  // the level whose list is open
    bool itemOpen = false;
    for (const ManifestFile& file : files) {
        // Continuation files are not listed.
        if (file.level == 0) continue;
        if (file.level > open) {
            text += "\n<ol>\n";
            open = file.level;
        } else {
            if (itemOpen) text += "</li>\n";
            if (file.level < open) {
                text += "</ol>\n</li>\n";
                open = file.level;
            }
        }
        text += "<li><a href=\"" + file.name + "\">";
        AppendXml(text, file.title);
        text += "</a>";
        itemOpen = true;
    }
    // Closes whatever is still open after the last entry; with no entries the list stays empty.
    if (itemOpen) text += "</li>\n";
    if (open == 2) text += "</ol>\n</li>\n";
    text += "</ol>\n</nav>\n</body>\n</html>\n";
    return text;
}

std::string NavigationControl(const std::vector<ManifestFile>& files, const std::string& identifier,
                              const BookDetails& details) {
    // dtb:depth is the deepest level used, at least 1.
    int depth = 1;
    for (const ManifestFile& file : files) depth = std::max(depth, file.level);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"" +
        identifier + "\"/>\n<meta name=\"dtb:depth\" content=\"" + std::to_string(depth) +
        "\"/>\n<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n"
        "</head>\n<docTitle><text>" +
        Xml(details.title) + "</text></docTitle>\n";
    if (!details.author.empty()) text += "<docAuthor><text>" + Xml(details.author) + "</text></docAuthor>\n";
    text += "<navMap>\n";
    // open is the level of the innermost navPoint left open. Closing every one at the new entry's
    // level or deeper nests a chapter in the preceding volume, and a new volume closes both.
    int open = 0;  // navPoints open
    int order = 0;
    for (const ManifestFile& file : files) {
        if (file.level == 0) continue;
        for (; open >= file.level; --open) text += "</navPoint>\n";
        ++order;
        // playOrder numbers the listed entries from 1, the same order as the spine.
        text += "<navPoint id=\"n" + std::to_string(order) + "\" playOrder=\"" + std::to_string(order) +
                "\"><navLabel><text>" + Xml(file.title) + "</text></navLabel><content src=\"" + file.name + "\"/>\n";
        open = file.level;
    }
    for (; open > 0; --open) text += "</navPoint>\n";
    text += "</navMap>\n</ncx>\n";
    return text;
}

struct Cover {
    std::string bytes;
    const char* mediaType = "";
    const char* name = "";
};

std::string PackageDocument(const std::vector<ManifestFile>& files, const std::string& identifier,
                            const BookDetails& details, const Cover* cover) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\" "
        "xml:lang=\"zh\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "<dc:identifier id=\"bookid\">" +
        identifier + "</dc:identifier>\n<dc:title>" + Xml(details.title) + "</dc:title>\n";
    if (!details.author.empty()) text += "<dc:creator>" + Xml(details.author) + "</dc:creator>\n";
    text += "<dc:language>zh</dc:language>\n<meta property=\"dcterms:modified\">";
    text += kModified;
    text += "</meta>\n";
    // The cover is named both by this metadata entry and by the cover-image property on its
    // manifest item.
    if (cover) text += "<meta name=\"cover\" content=\"cover-image\"/>\n";
    text +=
        "</metadata>\n<manifest>\n"
        "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
        "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
        "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    if (cover) {
        text += "<item id=\"cover-image\" href=\"" + std::string(cover->name) + "\" media-type=\"" + cover->mediaType +
                "\" properties=\"cover-image\"/>\n";
        text += "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    }
    // Every text file, continuations included, is in the manifest, with its id taken from the name
    // before '.', for example t00001.
    for (const ManifestFile& file : files)
        text += "<item id=\"" + file.name.substr(0, file.name.find('.')) + "\" href=\"" + file.name +
                "\" media-type=\"application/xhtml+xml\"/>\n";
    text += "</manifest>\n<spine toc=\"ncx\">\n";
    // The cover page comes first in reading order, followed by the text files in the order
    // written.
    if (cover) text += "<itemref idref=\"cover\"/>\n";
    for (const ManifestFile& file : files) text += "<itemref idref=\"" + file.name.substr(0, file.name.find('.')) + "\"/>\n";
    text += "</spine>\n</package>\n";
    return text;
}

// The cover picture: read whole (a picture, not the novel), and taken only when its bytes are a PNG's
// or a JPEG's.
constexpr int64_t kCoverLimit = int64_t{16} << 20;

// Returns false for a missing, unreadable or too large file, or one that is neither PNG nor JPEG.
// Only open and read failures set *error.
bool ReadCover(const std::filesystem::path& path, Cover* cover, SystemError* error) {
    InputFile in;
    if (!in.Open(path)) {
        *error = in.error();
        return false;
    }
    if (in.Size() > kCoverLimit) return false;
    cover->bytes.resize(static_cast<size_t>(in.Size()));
    for (int64_t done = 0; done < in.Size();) {
        // Reads in chunks of at most kStreamCallLimit; a zero or negative read is a failure.
        const int64_t got = in.Read(cover->bytes.data() + done, std::min(in.Size() - done, kStreamCallLimit));
        if (got <= 0) {
            *error = in.error();
            return false;
        }
        done += got;
    }
    // Checks the PNG eight-byte signature and the JPEG start bytes. A shorter file compares fewer
    // characters and does not match.
    if (cover->bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        cover->mediaType = "image/png";
        cover->name = "cover.png";
    } else if (cover->bytes.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        cover->mediaType = "image/jpeg";
        cover->name = "cover.jpg";
    } else {
        return false;
    }
    return true;
}

std::string CoverDocument(const Cover& cover) {
    std::string text = XhtmlStart(u"封面");
    // The image is referenced by bare name, since it is stored next to cover.xhtml under OEBPS.
    text += "<div class=\"cover\"><img src=\"" + std::string(cover.name) + "\" alt=\"封面\"/></div>\n";
    text += kXhtmlEnd;
    return text;
}

// ---- Title and author ----

std::u16string_view WithoutBrackets(std::u16string_view text) {
    // Removes one 《》 pair around the whole text and trims again, for example "《 山河 》" becomes
    // "山河".
    text = Trimmed(text);
    if (text.size() >= 2 && text.front() == u'《' && text.back() == u'》') text = Trimmed(text.substr(1, text.size() - 2));
    return text;
}

// What follows "label：" (or "label:") at the start of line, trimmed; nothing when the line is no such.
std::optional<std::u16string_view> Labelled(std::u16string_view line, std::u16string_view label) {
    // Blanks may stand before the label and between it and the colon. For example "作者 ：某某" gives
    // "某某", and "作者某某" gives nothing.
    line = Trimmed(line);
    if (line.substr(0, label.size()) != label) return std::nullopt;
    line = Trimmed(line.substr(label.size()));
    if (line.empty() || (line.front() != u'：' && line.front() != u':')) return std::nullopt;
    return Trimmed(line.substr(1));
}

}  // namespace

BookDetails GuessBookDetails(std::u16string_view stem, std::u16string_view head) {
    BookDetails details;
    stem = Trimmed(stem);
    // "《书名》作者：某某" and "书名 作者：某某": the author follows 作者 after the title.
    size_t author = std::u16string_view::npos;
    // Takes the first 作者 that has a colon after it and is not at the very start, so a stem that
    // begins with 作者 is not split.
    for (size_t at = stem.find(u"作者"); at != std::u16string_view::npos; at = stem.find(u"作者", at + 1)) {
        if (at > 0 && Labelled(stem.substr(at), u"作者")) {
            author = at;
            break;
        }
    }
    if (author != std::u16string_view::npos) {
        details.title = WithoutBrackets(stem.substr(0, author));
        details.author = *Labelled(stem.substr(author), u"作者");
    } else {
        // Without an author in the stem, a title in 《》 ends at the first 》; otherwise the whole
        // stem is the title.
        const bool bracketed = stem.size() >= 2 && stem.front() == u'《';
        const size_t close = stem.find(u'》');
        details.title = bracketed && close != std::u16string_view::npos ? Trimmed(stem.substr(1, close - 1)) : stem;
        // A name that is only a title: the first lines may say better.
        std::optional<std::u16string_view> titleLine, authorLine;
        // Scans at most 30 lines of head and keeps the first 书名 and the first 作者 line found.
        for (size_t begin = 0, lines = 0; begin < head.size() && lines < 30; ++lines) {
            size_t end = head.find(u'\n', begin);
            if (end == std::u16string_view::npos) end = head.size();
            const std::u16string_view line = head.substr(begin, end - begin);
            if (!titleLine) titleLine = Labelled(line, u"书名");
            if (!authorLine) authorLine = Labelled(line, u"作者");
            begin = end + 1;
        }
        // A title from the text is used only when the stem had no brackets, and never when it is
        // empty.
        if (titleLine && !titleLine->empty() && !bracketed) details.title = WithoutBrackets(*titleLine);
        if (authorLine) details.author = *authorLine;
    }
    // Covers titles left empty, for example by a stem like "《》".
    if (details.title.empty()) details.title = stem.empty() ? u"未命名" : std::u16string(stem);
    return details;
}

std::u16string ReadBookHead(const SplitSource& source) {
    InputFile in;
    // Any open failure, or a read that gets nothing past the mark, gives an empty head.
    if (!in.Open(source.path)) return {};
    // At most the first 4096 bytes are read and decoded in one piece, after the byte-order mark.
    std::string bytes(static_cast<size_t>(std::min<int64_t>(in.Size(), 4096)), '\0');
    const int64_t got = in.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (got <= source.encoding.bomLength) return {};
    // A character cut by the end of what was read becomes U+FFFD, after the lines that matter here.
    return DecodeText(reinterpret_cast<const unsigned char*>(bytes.data()) + source.encoding.bomLength,
                      static_cast<size_t>(got - source.encoding.bomLength), source.encoding.encoding);
}

// Same folder and stem, for example novel.txt becomes novel.epub.
std::filesystem::path BookPathFor(const std::filesystem::path& text) {
    std::filesystem::path book = text;
    return book.replace_extension(".epub");
}

BookOutcome WriteEpubBook(const SplitSource& source, const ChapterList& list, const std::vector<bool>& ticked,
                          const BookDetails& given, const std::filesystem::path& target, bool replaceExisting,
                          const BookControl& control) {
    BookOutcome outcome;
    BookDetails details = given;
    // A title left empty after trimming falls back to the source file's stem, then to 未命名.
    details.title = std::u16string(Trimmed(details.title));
    details.author = std::u16string(Trimmed(details.author));
    if (details.title.empty()) details.title = source.path.stem().u16string();
    if (details.title.empty()) details.title = u"未命名";

    std::optional<Cover> cover;
    // The cover is read before the target is touched, so an unreadable cover leaves no file
    // behind.
    if (!details.cover.empty()) {
        cover.emplace();
        if (!ReadCover(details.cover, &*cover, &outcome.error)) {
            outcome.end = BookOutcome::End::CoverFailed;
            return outcome;
        }
    }

    // The book never takes the place of its own text (a text named .epub).
    if (PathExists(target) && SameFile(target, source.path)) return outcome;
    OutputFile out;
    // With replaceExisting the target is created in place of any existing file; otherwise an
    // existing target makes creation fail.
    const bool created = replaceExisting ? out.CreateInPlaceOf(target) : out.Create(target, OutputFile::Existing::Fail);
    if (!created) {
        outcome.error = out.error();
        return outcome;
    }
    ZipWriter zip(out);
    // Used for every output failure: records the output file's error and discards the partial
    // book.
    const auto targetFailed = [&] {
        outcome.end = BookOutcome::End::TargetFailed;
        outcome.error = out.error();
        out.Discard();
        return outcome;
    };
    // The mimetype first and stored, so that its text stands at a fixed place for those who look.
    if (!zip.Add("mimetype", "application/epub+zip", ZipWriter::Method::Stored) ||
        !zip.Add("META-INF/container.xml", kContainer, ZipWriter::Method::Deflated) ||
        !zip.Add("OEBPS/style.css", kStyle, ZipWriter::Method::Deflated))
        return targetFailed();
    // The picture is stored as it is, without compression, and its page is deflated.
    if (cover && (!zip.Add(std::string("OEBPS/") + cover->name, cover->bytes, ZipWriter::Method::Stored) ||
                  !zip.Add("OEBPS/cover.xhtml", CoverDocument(*cover), ZipWriter::Method::Deflated)))
        return targetFailed();
    // Releases the picture bytes once they are in the zip; the name and media type stay for the
    // package document.
    if (cover) cover->bytes = {};

    BookWriter writer(source, zip, control, outcome);
    // TakeMark runs only if Open succeeded, and the parts run only if both did.
    bool written = writer.Open() && writer.TakeMark();
    bool insideVolume = false;
    for (const BookPart& part : PlanParts(list, ticked, source.size, source.encoding.bomLength)) {
        if (!written) break;
        // Once a volume appears, every later chapter counts as being inside one.
        insideVolume = insideVolume || part.kind == BookPart::Kind::Volume;
        written = writer.WritePart(part, insideVolume);
    }
    if (!written) {
        // BookWriter reports output failures with error 0; the real error is taken from the output
        // file here.
        if (outcome.end == BookOutcome::End::TargetFailed) outcome.error = out.error();
        out.Discard();
        return outcome;
    }
    // Taken only after all parts are read. The three navigation files come last because they are
    // built from the list of written files.
    const std::string identifier = writer.Identifier();
    if (!zip.Add("OEBPS/nav.xhtml", NavigationDocument(writer.Files()), ZipWriter::Method::Deflated) ||
        !zip.Add("OEBPS/toc.ncx", NavigationControl(writer.Files(), identifier, details), ZipWriter::Method::Deflated) ||
        !zip.Add("OEBPS/content.opf", PackageDocument(writer.Files(), identifier, details, cover ? &*cover : nullptr),
                 ZipWriter::Method::Deflated) ||
        !zip.Finish() || !out.Flush())
        return targetFailed();
    // Finishing is separate from flushing, and a failure here returns without discarding.
    if (!out.Finish()) {
        outcome.end = BookOutcome::End::TargetFailed;
        outcome.error = out.error();
        return outcome;
    }
    // The returned contents list only files that begin an entry, in reading order.
    for (const ManifestFile& file : writer.Files())
        if (file.level > 0) outcome.contents.push_back({file.title, file.level});
    outcome.end = BookOutcome::End::Written;
    return outcome;
}
