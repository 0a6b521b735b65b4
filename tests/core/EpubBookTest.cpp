// Books made from small novels in every encoding, each checked by the EPUB validator (epubcheck) and
// read back: the archive's entries, the navigation's titles and levels against the chapter list
// written out by hand, the paragraphs, the escaping, the long chapters and the texts without a heading.
#include "runtime/EpubBook.h"

#include "tests/common/ZipArchive.h"
#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- Reading a book back, independently of the writer ----

using ZipEntry = ZipArchiveEntry;

// The entries in the order of the central directory, inflated by zlib; a fault of the archive fails
// the test.
std::vector<ZipEntry> ReadZip(const std::string& zip) {
    ZipArchive archive = ReadZipArchive(zip);
    EXPECT_EQ(archive.fault, "");
    return std::move(archive.entries);
}

std::string Entry(const std::vector<ZipEntry>& entries, const std::string& name) {
    for (const ZipEntry& e : entries)
        if (e.name == name) return e.data;
    ADD_FAILURE() << "no " << name;
    return {};
}

struct NavEntry {
    std::string title;  // UTF-8, as the navigation holds it
    int level = 0;
    friend bool operator==(const NavEntry&, const NavEntry&) = default;
};

void PrintTo(const NavEntry& e, std::ostream* os) { *os << e.level << ":" << e.title; }

// The links of the navigation document's toc, with the depth of the list each stands in.
std::vector<NavEntry> ReadNavigation(const std::string& nav) {
    std::vector<NavEntry> entries;
    int depth = 0;
    for (size_t at = nav.find("<nav"); at < nav.size();) {
        const size_t next = nav.find('<', at + 1);
        if (next == std::string::npos) break;
        at = next;
        if (nav.compare(at, 4, "<ol>") == 0) ++depth;
        else if (nav.compare(at, 5, "</ol>") == 0) --depth;
        else if (nav.compare(at, 3, "<a ") == 0) {
            const size_t text = nav.find('>', at) + 1;
            entries.push_back({nav.substr(text, nav.find("</a>", text) - text), depth});
        } else if (nav.compare(at, 6, "</nav>") == 0) break;
    }
    return entries;
}

// The validator's verdict: empty when it found nothing (no error and no warning), its words otherwise.
// Skips the test when the validator is not installed.
std::string Epubcheck(const std::filesystem::path& book) {
    // Through java itself: the jar's own launcher needs a binfmt handler that containers often lack.
    // The quick compiler alone and the serial collector halve the validator's time on a short run.
    const std::string command = "java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -jar \"$(command -v epubcheck)\" "
                                "--failonwarnings '" + book.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char line[4096];
    while (pipe && fgets(line, sizeof line, pipe)) output += line;
    const int status = pipe ? pclose(pipe) : -1;
    return status == 0 ? std::string() : output.empty() ? "epubcheck did not run" : output;
}

bool HaveEpubcheck() { return std::system("command -v epubcheck >/dev/null 2>&1") == 0; }

#define CHECK_WITH_EPUBCHECK(book)                                                                \
    do {                                                                                          \
        if (HaveEpubcheck()) EXPECT_EQ(Epubcheck(book), "") << (book);                            \
        else std::fprintf(stderr, "epubcheck is not installed: %s not validated\n", (book).c_str()); \
    } while (0)

// ---- The novels ----

struct Encoding {
    TextEncoding encoding;
    const char* iconvName;
    std::string bom;
};

const Encoding kEncodings[] = {
    {TextEncoding::Gbk, "GB18030", ""},
    {TextEncoding::Utf8, "UTF-8", ""},
    {TextEncoding::Utf8, "UTF-8", "\xEF\xBB\xBF"},
    {TextEncoding::Utf16Le, "UTF-16LE", "\xFF\xFE"},
    {TextEncoding::Utf16Be, "UTF-16BE", ""},
};

// A preface, two volumes, chapters before and inside them, a line that looks like a heading but is
// text (unticked), text that needs escaping and an emoji.
const std::u32string kNovel =
    U"书名：山河\r\n作者：某人\r\n\r\n　　简介：一个<故事>。\r\n"
    U"第一章 序曲\r\n　　正文一，A&B。\r\n\r\n"
    U"第一卷 起\r\n"
    U"第二章 山路\r\n　　正文二😀。\r\n"
    U"第三章 是一本书的名字\r\n"
    U"　　正文二续。\r\n"
    U"第四章 河<水>&\r\n　　正文四。\r\n"
    U"第二卷 承\r\n"
    U"第五章 城\r\n　　正文五。\r\n";

std::vector<NavEntry> NovelContents() {
    return {{"前言", 1},       {"第一章 序曲", 1}, {"第一卷 起", 1}, {"第二章 山路", 2},
            {"第四章 河&lt;水&gt;&amp;", 2}, {"第二卷 承", 1}, {"第五章 城", 2}};
}

struct Made {
    SplitSource source;
    ChapterList list;
    std::vector<bool> ticked;
};

// The text written in the encoding, and its chapter list as the window reads it, with the headings
// whose lines contain untick unticked.
Made Make(const TempFolder& folder, const std::string& name, const std::u32string& text, const Encoding& e,
          const std::string& untick = {}) {
    const std::string bytes = e.bom + EncodeAs(text, e.iconvName);
    folder.Put(name, bytes);
    Made made;
    made.source = {folder.Path(name), {e.encoding, static_cast<int>(e.bom.size())}, static_cast<int64_t>(bytes.size())};
    HeadingRules rules;
    SystemError error = 0;
    EXPECT_EQ(ReadChapterList(made.source.path, made.source.encoding, rules, &made.list, &error), ChapterListResult::Done);
    for (const ChapterEntry& c : made.list.chapters)
        made.ticked.push_back(untick.empty() || Utf8(c.heading).find(untick) == std::string::npos);
    return made;
}

std::string Utf8Of(const std::u32string& text) { return EncodeAs(text, "UTF-8"); }

TEST(EpubBook, NovelInEveryEncodingIsValidAndItsContentsAreTheChapterList) {
    TempFolder folder;
    for (const Encoding& e : kEncodings) {
        SCOPED_TRACE(std::string(e.iconvName) + (e.bom.empty() ? "" : " with BOM"));
        const Made made = Make(folder, "山河.txt", kNovel, e, "名字");
        ASSERT_EQ(made.list.chapters.size(), 7u);
        const std::filesystem::path book = folder.Path("山河.epub");
        std::filesystem::remove(book);
        const BookOutcome outcome =
            WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"某人", {}}, book, false);
        ASSERT_EQ(outcome.end, BookOutcome::End::Written);
        CHECK_WITH_EPUBCHECK(book);

        const std::string zip = folder.Get("山河.epub");
        // The mimetype first, stored, its text right after a header with no extra field.
        EXPECT_EQ(zip.substr(30, 8), "mimetype");
        EXPECT_EQ(zip.substr(38, 20), "application/epub+zip");
        const std::vector<ZipEntry> entries = ReadZip(zip);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].method, 0u);
        EXPECT_EQ(ReadNavigation(Entry(entries, "OEBPS/nav.xhtml")), NovelContents());
        const std::string ncx = Entry(entries, "OEBPS/toc.ncx");
        EXPECT_NE(ncx.find("<text>第四章 河&lt;水&gt;&amp;</text>"), std::string::npos);

        // Every paragraph of the text in order, its indent left to the CSS, blank lines gone, the
        // unticked heading a paragraph of its chapter.
        std::string body;
        for (const ZipEntry& entry : entries)
            if (entry.name.starts_with("OEBPS/t0")) body += entry.data;
        const char* paragraphs[] = {"<p>书名：山河</p>\n<p>作者：某人</p>\n<p>简介：一个&lt;故事&gt;。</p>\n",
                                    "<h2>第一章 序曲</h2>\n<p>正文一，A&amp;B。</p>\n",
                                    "<h1>第一卷 起</h1>\n",
                                    "<h2>第二章 山路</h2>\n<p>正文二😀。</p>\n<p>第三章 是一本书的名字</p>\n<p>正文二续。</p>\n",
                                    "<h2>第四章 河&lt;水&gt;&amp;</h2>\n<p>正文四。</p>\n",
                                    "<h2>第五章 城</h2>\n<p>正文五。</p>\n"};
        size_t at = 0;
        for (const char* p : paragraphs) {
            const size_t found = body.find(p, at);
            EXPECT_NE(found, std::string::npos) << p;
            if (found != std::string::npos) at = found;
        }
        EXPECT_EQ(body.find("　"), std::string::npos);
        std::vector<BookContentsEntry> contents;
        for (const NavEntry& n : NovelContents()) contents.push_back({{}, n.level});
        ASSERT_EQ(outcome.contents.size(), contents.size());
        for (size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(outcome.contents[i].level, contents[i].level);

        const std::string opf = Entry(entries, "OEBPS/content.opf");
        EXPECT_NE(opf.find("<dc:title>山河</dc:title>"), std::string::npos);
        EXPECT_NE(opf.find("<dc:creator>某人</dc:creator>"), std::string::npos);
        EXPECT_NE(opf.find("<dc:language>zh</dc:language>"), std::string::npos);
    }
}

TEST(EpubBook, TextWithoutHeadingsIsCutIntoSectionsOfAbout100KB) {
    TempFolder folder;
    // 350 lines of 333 字 and a line break: 1,000 bytes each in UTF-8. A section takes lines until it
    // holds 100 KiB (103 lines), so four sections: 103, 103, 103 and 41 lines.
    std::u32string line;
    for (int i = 0; i < 333; ++i) line += U"文";
    std::u32string text;
    for (int i = 0; i < 350; ++i) text += line + U"\n";
    const Made made = Make(folder, "无章.txt", text, kEncodings[1]);
    ASSERT_TRUE(made.list.chapters.empty());
    const std::filesystem::path book = folder.Path("无章.epub");
    const BookOutcome outcome = WriteEpubBook(made.source, made.list, made.ticked, {u"无章", u"", {}}, book, false);
    ASSERT_EQ(outcome.end, BookOutcome::End::Written);
    CHECK_WITH_EPUBCHECK(book);
    const std::vector<ZipEntry> entries = ReadZip(folder.Get("无章.epub"));
    const std::vector<NavEntry> expected = {{"第1部分", 1}, {"第2部分", 1}, {"第3部分", 1}, {"第4部分", 1}};
    EXPECT_EQ(ReadNavigation(Entry(entries, "OEBPS/nav.xhtml")), expected);
    const std::string paragraph = "<p>" + Utf8Of(line) + "</p>";
    const int lines[] = {103, 103, 103, 41};
    for (int i = 0; i < 4; ++i) {
        const std::string section = Entry(entries, "OEBPS/t0000" + std::to_string(i + 1) + ".xhtml");
        size_t count = 0;
        for (size_t at = section.find(paragraph); at != std::string::npos; at = section.find(paragraph, at + 1)) ++count;
        EXPECT_EQ(count, static_cast<size_t>(lines[i])) << "section " << i + 1;
    }
}

TEST(EpubBook, LongChapterGoesOnInFilesUnder300KB) {
    TempFolder folder;
    // A 600 KB chapter of short lines, then one line of 100 KB with no break.
    std::u32string text = U"第一章 长\n";
    std::u32string line;
    for (int i = 0; i < 100; ++i) line += U"长";
    for (int i = 0; i < 2000; ++i) text += line + U"\n";
    for (int i = 0; i < 340; ++i) text += line;
    text += U"\n第二章 短\n短。\n";
    const Made made = Make(folder, "长.txt", text, kEncodings[1]);
    const std::filesystem::path book = folder.Path("长.epub");
    const BookOutcome outcome = WriteEpubBook(made.source, made.list, made.ticked, {u"长", u"", {}}, book, false);
    ASSERT_EQ(outcome.end, BookOutcome::End::Written);
    CHECK_WITH_EPUBCHECK(book);
    const std::vector<ZipEntry> entries = ReadZip(folder.Get("长.epub"));
    const std::vector<NavEntry> expected = {{"第一章 长", 1}, {"第二章 短", 1}};
    EXPECT_EQ(ReadNavigation(Entry(entries, "OEBPS/nav.xhtml")), expected);
    size_t chapterFiles = 0, text16 = 0;
    for (const ZipEntry& entry : entries) {
        if (!entry.name.starts_with("OEBPS/t0")) continue;
        ++chapterFiles;
        EXPECT_LE(entry.data.size(), 300u << 10) << entry.name;
        for (size_t at = entry.data.find("<p>"); at != std::string::npos; at = entry.data.find("<p>", at + 1)) {
            const size_t end = entry.data.find("</p>", at);
            text16 += (end - at - 3) / 3;
        }
    }
    // About 600 KB of markup in at least three files; no character lost.
    EXPECT_GE(chapterFiles, 4u);
    EXPECT_EQ(text16, 2000u * 100 + 340 * 100 + 2);
    EXPECT_EQ(outcome.files, static_cast<int64_t>(chapterFiles));
}

TEST(EpubBook, SameTextGivesTheSameBookByteForByte) {
    TempFolder folder;
    const Made made = Make(folder, "山河.txt", kNovel, kEncodings[0]);
    ASSERT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"某人", {}}, folder.Path("a.epub"), false).end,
              BookOutcome::End::Written);
    ASSERT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"某人", {}}, folder.Path("b.epub"), false).end,
              BookOutcome::End::Written);
    EXPECT_EQ(folder.Get("a.epub"), folder.Get("b.epub"));
    // Another text is another book: its identifier differs.
    const Made other = Make(folder, "别的.txt", kNovel + U"尾声。\r\n", kEncodings[0]);
    ASSERT_EQ(WriteEpubBook(other.source, other.list, other.ticked, {u"山河", u"某人", {}}, folder.Path("c.epub"), false).end,
              BookOutcome::End::Written);
    const auto identifier = [](const std::string& opf) {
        const size_t at = opf.find("urn:uuid:");
        return opf.substr(at, 45);
    };
    const std::string a = identifier(Entry(ReadZip(folder.Get("a.epub")), "OEBPS/content.opf"));
    EXPECT_NE(a, identifier(Entry(ReadZip(folder.Get("c.epub")), "OEBPS/content.opf")));
    EXPECT_EQ(a[23], '5');  // a name-based UUID of version 5
}

// A 1x1 PNG, its chunks' CRCs and its pixel data made by zlib.
std::string TinyPng() {
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((data.size() >> shift) & 0xFF);
        const std::string body = type + data;
        out += body;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((crc >> shift) & 0xFF);
        return out;
    };
    const std::string header("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13);  // 1x1, 8-bit RGB
    const std::string pixel("\0\xC0\x30\x30", 4);                     // no filter, one red pixel
    std::string packed(64, '\0');
    uLongf packedSize = packed.size();
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(pixel.data()), 4);
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

TEST(EpubBook, CoverPictureIsCarriedAndAnythingElseRefused) {
    TempFolder folder;
    const Made made = Make(folder, "山河.txt", kNovel, kEncodings[1]);
    folder.Put("cover.png", TinyPng());
    const std::filesystem::path book = folder.Path("山河.epub");
    ASSERT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"", folder.Path("cover.png")}, book, false).end,
              BookOutcome::End::Written);
    CHECK_WITH_EPUBCHECK(book);
    const std::vector<ZipEntry> entries = ReadZip(folder.Get("山河.epub"));
    EXPECT_EQ(Entry(entries, "OEBPS/cover.png"), TinyPng());
    EXPECT_NE(Entry(entries, "OEBPS/content.opf").find("properties=\"cover-image\""), std::string::npos);

    // A text named .png is no picture: no book.
    folder.Put("fake.png", "not a picture");
    const std::filesystem::path other = folder.Path("其他.epub");
    EXPECT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"", folder.Path("fake.png")}, other, false).end,
              BookOutcome::End::CoverFailed);
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST(EpubBook, NoBookIsLeftOrLostWhenTheWorkDoesNotEnd) {
    TempFolder folder;
    const Made made = Make(folder, "山河.txt", kNovel, kEncodings[1]);
    const std::filesystem::path book = folder.Path("山河.epub");

    // An existing file is kept unless the caller says to replace it.
    folder.Put("山河.epub", "older");
    EXPECT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"", {}}, book, false).end,
              BookOutcome::End::TargetFailed);
    EXPECT_EQ(folder.Get("山河.epub"), "older");

    // Stopped halfway: the older file stays whole, and no temporary file is left.
    BookControl stop;
    stop.stopRequested = [] { return true; };
    EXPECT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"", {}}, book, true, stop).end,
              BookOutcome::End::Stopped);
    EXPECT_EQ(folder.Get("山河.epub"), "older");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"山河.txt", "山河.epub"}));

    // The text shorter than its list says (changed since): no book.
    Made changed = made;
    changed.source.size += 100;
    changed.list.chapters.back().start += 0;
    std::filesystem::remove(book);
    EXPECT_EQ(WriteEpubBook(changed.source, changed.list, changed.ticked, {u"山河", u"", {}}, book, false).end,
              BookOutcome::End::SourceFailed);
    EXPECT_FALSE(std::filesystem::exists(book));

    // Replacing when told.
    folder.Put("山河.epub", "older");
    EXPECT_EQ(WriteEpubBook(made.source, made.list, made.ticked, {u"山河", u"", {}}, book, true).end,
              BookOutcome::End::Written);
    EXPECT_EQ(folder.Get("山河.epub").substr(0, 2), "PK");
}

TEST(EpubBook, TitleAndAuthorFromTheNameOrTheFirstLines) {
    struct Case {
        std::u16string stem;
        std::u16string head;
        std::u16string title;
        std::u16string author;
    };
    const Case cases[] = {
        {u"《山河》作者：某某", u"书名：别的\n作者：别人\n", u"山河", u"某某"},
        {u"《山河》 作者: 某某", u"", u"山河", u"某某"},
        {u"山河 作者：某某", u"", u"山河", u"某某"},
        {u"山河", u"", u"山河", u""},
        {u"《山河》", u"作者：某某\r\n", u"山河", u"某某"},
        {u"新建文本文档", u"\r\n书名：《山河》\r\n作者：某某\r\n第一章\r\n", u"山河", u"某某"},
        {u"作者：某某", u"", u"作者：某某", u""},  // no title before 作者: the name is kept whole
        {u"", u"", u"未命名", u""},
    };
    for (const Case& c : cases) {
        const BookDetails details = GuessBookDetails(c.stem, c.head);
        EXPECT_EQ(Utf8(details.title), Utf8(c.title)) << Utf8(c.stem);
        EXPECT_EQ(Utf8(details.author), Utf8(c.author)) << Utf8(c.stem);
    }
}

}  // namespace
