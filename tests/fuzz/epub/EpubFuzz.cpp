// A book made of any text, in every encoding, with any ticks: the archive is sound (every entry's
// local header, CRC-32 and size; mimetype first and stored), every XML file is well formed as far as
// characters, references and tags go, no chapter file grows past its limit by more than its one
// paragraph, each ticked chapter has its heading, and the paragraphs hold every character of the text
// but the ticked headings' lines and the blanks, in order, however the lines fall across the reads and
// the long-line cuts.
//
// Input: a byte of choices (bits 0-1 the encoding, bit 2 a byte-order mark, the rest the ticks' seed),
// then the text.
#include "runtime/ChapterList.h"
#include "runtime/EpubBook.h"
#include "runtime/Transcode.h"
#include "tests/common/ZipArchive.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ReferenceText.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The next code point of UTF-8 text at at, or -1 when none begins there (not the shortest form, a
// surrogate, past U+10FFFF, cut off).
int32_t NextUtf8(const std::string& s, size_t& at) {
    const auto byte = [&s](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(at);
    const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                                                       : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return -1;
    int32_t code = length == 1 ? static_cast<int32_t>(lead) : static_cast<int32_t>(lead & (0x7F >> length));
    for (int k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return -1;
        code = code << 6 | static_cast<int32_t>(byte(at + k) & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    at += static_cast<size_t>(length);
    return code;
}

bool IsXmlCharacter(int32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Checks what an XML parser would refuse in a document we write: characters XML cannot hold, a '&'
// that begins no reference, a '<' in text, and tags that do not nest. Gives the document's character
// data between <p> and </p>, references resolved, paragraph after paragraph.
std::u32string CheckXml(const std::string& xml) {
    std::u32string paragraphs;
    std::vector<std::string> open;
    for (size_t at = 0; at < xml.size();) {
        if (xml[at] == '<') {
            const size_t close = xml.find('>', at);
            FUZZ_CHECK(close != std::string::npos);
            const std::string tag = xml.substr(at + 1, close - at - 1);
            at = close + 1;
            if (tag[0] == '?' || tag[0] == '!') continue;  // the declaration and the document type
            FUZZ_CHECK(tag.find('<') == std::string::npos);
            if (tag[0] == '/') {
                FUZZ_CHECK(!open.empty() && open.back() == tag.substr(1));
                open.pop_back();
            } else if (tag.back() != '/') {
                open.push_back(tag.substr(0, tag.find_first_of(" \n")));
            }
            continue;
        }
        int32_t c = 0;
        if (xml[at] == '&') {
            const size_t semicolon = xml.find(';', at);
            FUZZ_CHECK(semicolon != std::string::npos);
            const std::string name = xml.substr(at + 1, semicolon - at - 1);
            at = semicolon + 1;
            if (name == "amp") c = '&';
            else if (name == "lt") c = '<';
            else if (name == "gt") c = '>';
            else if (name == "quot") c = '"';
            else if (name == "apos") c = '\'';
            else FUZZ_CHECK(!"a reference to no entity");
        } else {
            c = NextUtf8(xml, at);
            FUZZ_CHECK(c >= 0);
        }
        FUZZ_CHECK(IsXmlCharacter(c));
        if (!open.empty() && open.back() == "p") paragraphs += static_cast<char32_t>(c);
    }
    FUZZ_CHECK(open.empty());
    return paragraphs;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// What of a character a paragraph must keep: not a blank (leading and trailing ones are trimmed), not
// a character XML cannot hold (left out), not a replacement (a broken sequence may become one or more
// of them, depending on where a long line was cut).
bool Kept(char32_t c) {
    return !(c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\u3000' || c == U'\uFEFF' ||
             c == U'\uFFFD' || (c >= 0xD800 && c <= 0xDFFF) || !IsXmlCharacter(static_cast<int32_t>(c)) ||
             (c >= 0x7F && c <= 0x9F));
}

std::u32string KeptOf(std::u32string_view text) {
    std::u32string kept;
    for (const char32_t c : text)
        if (Kept(c)) kept += c;
    return kept;
}

std::u32string CodePointsOf(std::u16string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        out += c;
    }
    return out;
}

// GB18030's four-byte characters are read by the book's own rule, which the plain decoding does not
// share: such a text is left out of the comparison of characters.
bool HasFourByteGbk(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]), next = static_cast<unsigned char>(text[i + 1]);
        if (lead >= 0x81 && lead <= 0xFE && next >= 0x30 && next <= 0x39) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t choices = input.Byte();
    const ChosenEncoding chosen = ChooseEncoding(choices);
    const TextEncoding encoding = chosen.encoding;
    const std::string& mark = chosen.mark;
    const std::string text = mark + input.Rest();

    ScratchFolder& scratch = ScratchFolder::Get();
    scratch.Clear();
    const std::string path = scratch.Path("book.txt");
    const std::string bookPath = scratch.Path("book.epub");
    ScratchFolder::Put(path, text);

    const DetectedEncoding detected{.encoding = encoding, .bomLength = static_cast<int>(mark.size())};
    const HeadingRules rules;
    ChapterList list;
    SystemError error = 0;
    FUZZ_CHECK(ReadChapterList(path, detected, rules, &list, &error) == ChapterListResult::Done);
    std::vector<bool> ticked(list.chapters.size());
    size_t tickedCount = 0;
    for (size_t i = 0; i < ticked.size(); ++i) {
        ticked[i] = ((choices >> 3) + i * 7) % 3 != 0;
        tickedCount += ticked[i] ? 1 : 0;
    }

    const SplitSource source{.path = path, .encoding = detected, .size = static_cast<int64_t>(text.size())};
    const BookOutcome outcome =
        WriteEpubBook(source, list, ticked, {.title = u"书", .author = u"某", .cover = {}}, bookPath, false);
    FUZZ_CHECK(outcome.end == BookOutcome::End::Written);

    const ZipArchive archive = ReadZipArchive(ReadWhole(bookPath));
    if (!archive.fault.empty()) std::fprintf(stderr, "%s\n", archive.fault.c_str());
    FUZZ_CHECK(archive.fault.empty());
    FUZZ_CHECK(!archive.entries.empty() && archive.entries[0].name == "mimetype" && archive.entries[0].method == 0 &&
               archive.entries[0].data == "application/epub+zip");

    std::u32string paragraphs;
    size_t headings = 0;
    int64_t chapterFiles = 0;
    for (const ZipArchiveEntry& entry : archive.entries) {
        const std::string& name = entry.name;
        const bool xml = name.ends_with(".xhtml") || name.ends_with(".opf") || name.ends_with(".ncx") ||
                         name.ends_with(".xml");
        if (!xml) continue;
        const std::u32string inside = CheckXml(entry.data);
        if (!name.ends_with(".xhtml") || name == "OEBPS/nav.xhtml") continue;
        ++chapterFiles;
        paragraphs += inside;
        headings += Count(entry.data, "<h1>") + Count(entry.data, "<h2>");
        // Past the limit only with its one paragraph, which may be a whole cut of a long line, each
        // byte of it written as up to six (a '"' as &quot;).
        if (static_cast<int64_t>(entry.data.size()) > kBookFileLimit) {
            FUZZ_CHECK(Count(entry.data, "<p>") == 1);
            FUZZ_CHECK(static_cast<int64_t>(entry.data.size()) <= kBookFileLimit + 6 * kBookLineCut + 4096);
        }
    }
    FUZZ_CHECK(chapterFiles == outcome.files);
    FUZZ_CHECK(headings == tickedCount);

    // The text but the ticked chapters' heading lines.
    if (encoding == TextEncoding::Gbk && HasFourByteGbk(text)) return 0;
    std::string body;
    size_t from = mark.size();
    for (size_t i = 0; i < list.chapters.size(); ++i) {
        if (!ticked[i]) continue;
        const auto start = static_cast<size_t>(list.chapters[i].start);
        body += text.substr(from, start - from);
        const std::string feed = WriteCodePoint(encoding, U'\n');
        size_t end = start;
        while (end + feed.size() <= text.size() && text.compare(end, feed.size(), feed) != 0) end += feed.size();
        from = std::min(end, text.size());
    }
    body += text.substr(from);
    const std::u16string decoded =
        DecodeText(reinterpret_cast<const unsigned char*>(body.data()), body.size(), encoding);
    FUZZ_CHECK(KeptOf(CodePointsOf(decoded)) == KeptOf(paragraphs));
    return 0;
}
