// 文本整理 on real files natively: the rule file, the rules in order against a reference on decoded
// text (iconv for the bytes), 排版, mixed files, characters the output
// cannot hold, a pattern that would backtrack forever, and the original left whole by every failure.
// The reference knows the one pattern the rules below use, 第(\d+)节 → 第$1章, written out by hand.
#include "runtime/CleanRules.h"
#include "runtime/TextCleaner.h"

#include "tests/core/ReplaceReference.h"
#include "tests/core/TempFolder.h"
#include "tests/core/Transcode.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Status = CleanOutcome::Status;
using Kind = CleanRule::Kind;

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::u32string U32(const std::u16string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            out += 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else {
            out += c;
        }
    }
    return out;
}

// ---- the reference: lines of code points, each rule in turn

std::vector<std::u32string> Lines(const std::u32string& text) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find(U'\n', start);
        const size_t end = lf == std::u32string::npos ? text.size() : lf + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// changes: the lines each rule changed (or deleted), when asked for.
std::u32string ApplyRules(const std::u32string& text, const std::vector<CleanRule>& rules,
                          std::vector<int64_t>* changes = nullptr) {
    if (changes) changes->assign(rules.size(), 0);
    std::u32string out;
    for (std::u32string line : Lines(text)) {
        std::u32string end;
        if (!line.empty() && line.back() == U'\n') {
            end = U"\n";
            line.pop_back();
            if (!line.empty() && line.back() == U'\r') {
                end = U"\r\n";
                line.pop_back();
            }
        }
        bool deleted = false;
        for (size_t r = 0; r < rules.size(); ++r) {
            const CleanRule& rule = rules[r];
            if (!rule.enabled) continue;
            const std::u32string before = line;
            const std::u32string find = U32(rule.find);
            int64_t count = 0;
            if (rule.kind == Kind::Replace) {
                line = reference::Replace(line, find, U32(rule.with), &count);
            } else if (rule.kind == Kind::DeleteLine) {
                reference::Replace(line, find, U"", &count);
                if (count > 0) deleted = true;
            } else {
                EXPECT_EQ(rule.find, u"第(\\d+)节");
                EXPECT_EQ(rule.with, u"第$1章");
                std::u32string result;
                for (size_t i = 0; i < line.size(); ++i) {
                    size_t j = i + 1;
                    while (line[i] == U'第' && j < line.size() && line[j] >= U'0' && line[j] <= U'9') ++j;
                    if (line[i] == U'第' && j > i + 1 && j < line.size() && line[j] == U'节') {
                        result += line.substr(i, j - i) + U"章";
                        i = j;
                    } else {
                        result += line[i];
                    }
                }
                line = result;
            }
            if (changes && (deleted || line != before)) ++(*changes)[r];
            if (deleted) break;
        }
        if (!deleted) out += line + end;
    }
    return out;
}

struct Encoding {
    const char* iconvName;
    std::string mark;
    OutputEncoding output;  // the choice that writes this form
};
const Encoding kEncodings[] = {
    {"CP936", "", OutputEncoding::Gbk},
    {"UTF-8", "", OutputEncoding::Utf8},
    {"UTF-8", "\xEF\xBB\xBF", OutputEncoding::Utf8WithBom},
    {"UTF-16LE", "\xFF\xFE", OutputEncoding::Utf16LeWithBom},
};

class TextCleanerTest : public ::testing::Test {
protected:
    CleanRequest Request(const std::string& name) {
        CleanRequest request;
        request.path = folder_.Path(name);
        return request;
    }
    TempFolder folder_;
};

// Letters in every case, an ad line, a regex with a group, and rules whose order matters: the
// second rule deletes what the first one made.
const std::u32string kNovel =
    U"第1节 开端\r\n"
    U"\u3000\u3000他说：AbAB ab，衡癮。\r\n"
    U"本章未完，请点击下一页\r\n"
    U"foo bar\n"
    U"第22节 再会\r\n"
    U"最后一行 𠀀 没有换行";
const std::vector<CleanRule> kRules = {
    {Kind::Replace, u"ab", u"X", true},
    {Kind::Replace, u"foo", u"广告", true},
    {Kind::DeleteLine, u"广告", u"", true},
    {Kind::DeleteLine, u"请点击下一页", u"", true},
    {Kind::Regex, u"第(\\d+)节", u"第$1章", true},
    {Kind::Replace, u"开端", u"不该用", false},
};

TEST_F(TextCleanerTest, RulesRunInOrderInEachEncodingAsTheReferenceHasIt) {
    const std::u32string expected = ApplyRules(kNovel, kRules);
    ASSERT_EQ(expected.find(U"foo"), std::u32string::npos);
    for (const Encoding& in : kEncodings) {
        SCOPED_TRACE(in.iconvName + in.mark);
        // 𠀀 has no GBK form: the GBK file does without it.
        std::u32string novel = kNovel;
        std::u32string want = expected;
        if (std::string(in.iconvName) == "CP936") {
            novel.erase(novel.find(U'𠀀'), 1);
            want.erase(want.find(U'𠀀'), 1);
        }
        folder_.Put("t.txt", in.mark + EncodeAs(novel, in.iconvName));
        CleanRequest request = Request("t.txt");
        request.rules = kRules;
        const CleanOutcome outcome = CleanFile(request);
        ASSERT_EQ(outcome.status, Status::Done);
        EXPECT_EQ(folder_.Get("t.txt"), in.mark + EncodeAs(want, in.iconvName));
        ASSERT_EQ(outcome.rules.size(), kRules.size());
        EXPECT_EQ(outcome.rules[0].changes, 1);  // one line: AbAB ab
        EXPECT_EQ(outcome.rules[2].changes, 1);
        EXPECT_EQ(outcome.rules[4].changes, 2);
        EXPECT_EQ(outcome.rules[5].changes, 0);
        EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
    }
}

// Rules that meet: matches that overlap, a replacement that makes a later rule's find text (inside it
// or across its edges), a replacement by nothing that joins two texts, letters in any case, a rule
// that puts in its own find text, a line deleted for what a rule made, and a regular expression
// between literal rules. Each line comes many times, so that the rules' samples fill up and the
// lines after them take the one-pass way; the GBK and UTF-8 lines of the mixed case each in theirs.
struct MeetingCase {
    const char* name;
    std::vector<CleanRule> rules;
    std::u32string lines;  // each ends with its line end
};
const MeetingCase kMeetingCases[] = {
    {"matches that overlap",
     {{Kind::Replace, u"ab", u"X", true}, {Kind::Replace, u"bc", u"Y", true}, {Kind::Replace, u"cd", u"Z", true}},
     U"abc bcd abcd\nxbcab cdab\r\nbcbc\n"},
    {"a replacement makes a later find text",
     {{Kind::Replace, u"a", u"b", true}, {Kind::Replace, u"bb", u"Z", true}, {Kind::Replace, u"q", u"词2", true},
      {Kind::Replace, u"2000", u"年", true}},
     U"ab ba aa\nq000 q00 2000\n甲q000乙\n"},
    {"a replacement by nothing joins two texts",
     {{Kind::Replace, u"-", u"", true}, {Kind::Replace, u"ab", u"Q", true}, {Kind::DeleteLine, u"广告", u"", true}},
     U"a-b a--b ab\n广-告 还在\n没有\n"},
    {"letters in any case",
     {{Kind::Replace, u"ab", u"ab", true}, {Kind::Replace, u"q", u"A", true}, {Kind::Replace, u"AB", u"甲", true},
      {Kind::Replace, u"table", u"表", true}},
     U"中文 AB ab Ab\nqb QB qB\nTaBlE tablE\nab\n"},
    {"a rule puts in its own find text",
     {{Kind::Replace, u"好", u"好好", true}, {Kind::Replace, u"好好好", u"三", true}},
     U"好 好好 好好好\n你好\n"},
    {"a line deleted for what a rule made",
     {{Kind::Replace, u"foo", u"广告", true}, {Kind::Replace, u"x", u"y", true}, {Kind::DeleteLine, u"广告", u"", true},
      {Kind::Replace, u"y", u"z", true}},
     U"foo x\n广 告 x\nbar x\n"},
    {"a regular expression between literal rules",
     {{Kind::Replace, u"节", u"节", true}, {Kind::Replace, u"回", u"节", true}, {Kind::Regex, u"第(\\d+)节", u"第$1章", true},
      {Kind::Replace, u"章", u"卷", true}, {Kind::Replace, u"1卷", u"一卷", true}},
     U"第1回 第2节 第x节\n第33回了\n"},
};

TEST_F(TextCleanerTest, RulesThatMeetGiveWhatOneAfterTheOtherGives) {
    for (const MeetingCase& c : kMeetingCases) {
        for (const Encoding& in : kEncodings) {
            if (!in.mark.empty() && std::string(in.iconvName) == "UTF-8") continue;
            SCOPED_TRACE(std::string(c.name) + " in " + in.iconvName);
            std::u32string novel;
            for (int i = 0; i < 6; ++i) novel += c.lines;
            std::vector<int64_t> changes;
            const std::u32string expected = ApplyRules(novel, c.rules, &changes);
            folder_.Put("t.txt", in.mark + EncodeAs(novel, in.iconvName));
            CleanRequest request = Request("t.txt");
            request.rules = c.rules;
            const CleanOutcome outcome = CleanFile(request);
            ASSERT_TRUE(outcome.status == Status::Done || outcome.status == Status::NothingChanged);
            EXPECT_EQ(folder_.Get("t.txt"), in.mark + EncodeAs(expected, in.iconvName));
            ASSERT_EQ(outcome.rules.size(), c.rules.size());
            for (size_t r = 0; r < c.rules.size(); ++r) EXPECT_EQ(outcome.rules[r].changes, changes[r]) << "rule " << r;
        }
    }
}

// The same rules on a file of GBK lines and UTF-8 lines taken turn about, and on a text whose find
// texts stand across the blocks the file is read in.
TEST_F(TextCleanerTest, RulesThatMeetInAMixedFileAndAcrossBlocks) {
    const std::vector<CleanRule> rules = {{Kind::Replace, u"ab", u"X", true},
                                          {Kind::Replace, u"x2", u"第2", true},
                                          {Kind::Replace, u"第2节", u"二", true},
                                          {Kind::DeleteLine, u"广告", u"", true}};
    std::string mixed;
    std::u32string expected;
    for (int i = 0; i < 8; ++i) {
        const std::u32string gbk = U"中文ab2节 abx2节 广告" + std::u32string(i % 2 ? U"" : U"不") + U"\r\n";
        const std::u32string utf8 = U"中文ab2节 Ab字符\r\n";
        mixed += EncodeAs(gbk, "CP936") + EncodeAs(utf8, "UTF-8");
        expected += ApplyRules(gbk + utf8, rules);
    }
    folder_.Put("m.txt", mixed);
    CleanRequest request = Request("m.txt");
    request.rules = rules;
    request.output = OutputEncoding::Utf8;
    const CleanOutcome outcome = CleanFile(request);
    ASSERT_EQ(outcome.status, Status::Done);
    EXPECT_TRUE(outcome.mixed);
    EXPECT_EQ(folder_.Get("m.txt"), EncodeAs(expected, "UTF-8"));

    // Lines of 6 to 12 characters, over 400 KB: find texts stand across the blocks at many offsets.
    std::u32string novel;
    for (int i = 0; novel.size() < 160'000; ++i)
        novel += std::u32string(static_cast<size_t>(i % 7), U'中') + U"abx2节\n";
    folder_.Put("b.txt", EncodeAs(novel, "UTF-8"));
    request = Request("b.txt");
    request.rules = rules;
    ASSERT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("b.txt"), EncodeAs(ApplyRules(novel, rules), "UTF-8"));
}

TEST_F(TextCleanerTest, EachOutputEncodingHoldsTheSameText) {
    std::u32string novel = kNovel;
    novel.erase(novel.find(U'𠀀'), 1);
    const std::u32string expected = ApplyRules(novel, kRules);
    for (const Encoding& in : kEncodings) {
        for (const Encoding& out : kEncodings) {
            SCOPED_TRACE(std::string(in.iconvName) + in.mark + " to " + out.iconvName + out.mark);
            folder_.Put("t.txt", in.mark + EncodeAs(novel, in.iconvName));
            CleanRequest request = Request("t.txt");
            request.rules = kRules;
            request.output = out.output;
            EXPECT_EQ(CleanFile(request).status, Status::Done);
            EXPECT_EQ(folder_.Get("t.txt"), out.mark + EncodeAs(expected, out.iconvName));
        }
    }
}

// Lines of every length up to a few dozen characters, each a run of one kind of character (ASCII, two,
// three and four bytes of UTF-8, the full-width space) followed by another kind, so that every kind
// begins and ends at every offset of the groups of units converted together; read from each encoding
// that holds them and written as UTF-8. A rule puts in half of a surrogate pair, which no encoding
// holds: written as "?" wherever it stands.
TEST_F(TextCleanerTest, EveryKindOfCharacterIsWrittenAsUtf8AtEveryOffset) {
    const std::u32string kinds[] = {U"a", U"é", U"中", U"\u3000", U"𠀀", U"，"};
    std::u32string novel;
    for (size_t length = 0; length < 40; ++length)
        for (size_t k = 0; k < std::size(kinds); ++k)
            novel.append(U"x").append(length, kinds[k][0]).append(kinds[(k + 1) % std::size(kinds)]).append(U"\n");
    const std::vector<CleanRule> rules = {{Kind::Replace, u"x", u"", true}};
    for (const char* encoding : {"UTF-8", "UTF-16LE", "CP936"}) {
        SCOPED_TRACE(encoding);
        std::u32string text = novel;
        if (std::string(encoding) == "CP936")
            std::erase_if(text, [](char32_t c) { return c == U'é' || c == U'𠀀'; });
        const std::string mark = std::string(encoding) == "UTF-16LE" ? "\xFF\xFE" : "";
        folder_.Put("t.txt", mark + EncodeAs(text, encoding));
        CleanRequest request = Request("t.txt");
        request.rules = rules;
        request.output = OutputEncoding::Utf8;
        ASSERT_EQ(CleanFile(request).status, Status::Done);
        EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(ApplyRules(text, rules), "UTF-8"));

        folder_.Put("t.txt", mark + EncodeAs(text, encoding));
        request.rules = {{Kind::Replace, u"x", u"\xD800", true}};
        request.questionMarks = true;
        const CleanOutcome halves = CleanFile(request);
        ASSERT_EQ(halves.status, Status::Done);
        EXPECT_EQ(halves.faultCount, static_cast<int64_t>(40 * std::size(kinds)));
        std::u32string expected = text;
        std::replace(expected.begin(), expected.end(), U'x', U'?');
        EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(expected, "UTF-8"));
    }
}

// A text of several megabytes: written behind the cleaning a block at a time, it comes out whole, as
// the reference has it; when the disk takes no more (a file size limit), the work fails and the
// original stays as it was.
TEST_F(TextCleanerTest, ALongTextIsWrittenWholeAndAFailedWriteKeepsTheOriginal) {
    std::u32string novel;
    for (int i = 0; novel.size() < 1'500'000; ++i)
        novel.append(U"\u3000\u3000他说：中文")
            .append(static_cast<size_t>(i % 50), U'字')
            .append(i % 7 ? U"。\r\n" : U"本章未完，请点击下一页\r\n");
    const std::vector<CleanRule> rules = {{Kind::DeleteLine, u"请点击下一页", u"", true},
                                          {Kind::Replace, u"中文", u"汉语", true}};
    const std::string text = EncodeAs(novel, "CP936");
    folder_.Put("t.txt", text);
    CleanRequest request = Request("t.txt");
    request.rules = rules;
    request.output = OutputEncoding::Utf8;
    ASSERT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(ApplyRules(novel, rules), "UTF-8"));

    folder_.Put("t.txt", text);
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small = {static_cast<rlim_t>(text.size() / 2), limit.rlim_max};
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CleanOutcome failed = CleanFile(request);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(failed.status, Status::WriteFailed);
    EXPECT_EQ(failed.error, static_cast<SystemError>(EFBIG));
    EXPECT_EQ(folder_.Get("t.txt"), text);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

TEST_F(TextCleanerTest, LayoutIndentsSpacesHeadingsAndEndsEveryLine) {
    const std::string ragged =
        "\r\n"
        "  \xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 \xE5\xBC\x80\xE5\xA7\x8B  \r\n"  // 第一章 开始, blanks around
        "\xE5\xBC\x80\xE5\xA4\xB4\r\n"                                        // 开头, no indent
        "\t\t\xE4\xB8\x80\xE8\xA1\x8C \r\n"                                   // 一行, tabs, trailing space
        "\r\n"
        " \xE3\x80\x80 \r\n"  // a line of blanks
        "\r\n"
        "\xE3\x80\x80\xE3\x80\x80\xE3\x80\x80\xE4\xBA\x8C\xE8\xA1\x8C\n"  // 二行, three U+3000, LF
        "\xE7\xAC\xAC\xE4\xBA\x8C\xE7\xAB\xA0\r\n"                          // 第二章 straight after
        "\xE5\xB0\xBE\r\n"                                                  // 尾
        "\r\n\r\n";
    const std::string u3 = "\xE3\x80\x80\xE3\x80\x80";
    struct Case {
        bool keepOne;
        bool crlf;
        std::string expected;
    };
    const Case cases[] = {
        {true, true,
         "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 \xE5\xBC\x80\xE5\xA7\x8B\r\n\r\n" + u3 + "\xE5\xBC\x80\xE5\xA4\xB4\r\n" +
             u3 + "\xE4\xB8\x80\xE8\xA1\x8C\r\n\r\n" + u3 + "\xE4\xBA\x8C\xE8\xA1\x8C\r\n\r\n" +
             "\xE7\xAC\xAC\xE4\xBA\x8C\xE7\xAB\xA0\r\n\r\n" + u3 + "\xE5\xB0\xBE\r\n"},
        {false, false,
         "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0 \xE5\xBC\x80\xE5\xA7\x8B\n\n" + u3 + "\xE5\xBC\x80\xE5\xA4\xB4\n" + u3 +
             "\xE4\xB8\x80\xE8\xA1\x8C\n" + u3 + "\xE4\xBA\x8C\xE8\xA1\x8C\n\n" +
             "\xE7\xAC\xAC\xE4\xBA\x8C\xE7\xAB\xA0\n\n" + u3 + "\xE5\xB0\xBE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepOne);
        folder_.Put("t.txt", ragged);
        CleanRequest request = Request("t.txt");
        request.layout = {true, c.keepOne, c.crlf};
        const CleanOutcome outcome = CleanFile(request);
        EXPECT_EQ(outcome.status, Status::Done);
        EXPECT_EQ(folder_.Get("t.txt"), c.expected);
        EXPECT_GT(outcome.layout.changes, 0);
        // Laid out once, the text stays as it is.
        EXPECT_EQ(CleanFile(request).status, Status::NothingChanged);
    }
}

TEST_F(TextCleanerTest, AMixedFileIsReadEachPartInItsOwnEncoding) {
    const std::u32string gbkPart = U"第一章 旧站\r\n这是GBK写的一段。\r\n嗯\r\n";
    const std::u32string utf8Part = U"第二章 新站\r\n这是UTF-8写的一段。\r\n啊\r\n";
    folder_.Put("t.txt", EncodeAs(gbkPart, "CP936") + EncodeAs(utf8Part, "UTF-8") + EncodeAs(gbkPart, "CP936"));
    CleanRequest request = Request("t.txt");
    request.output = OutputEncoding::Utf8;
    const CleanOutcome preview = PreviewCleaning(request);
    EXPECT_EQ(preview.status, Status::Previewed);
    EXPECT_TRUE(preview.mixed);
    ASSERT_EQ(preview.runs.size(), 3u);
    EXPECT_EQ(preview.runs[0].encoding, TextEncoding::Gbk);
    EXPECT_EQ(preview.runs[1].firstLine, 4);
    EXPECT_EQ(preview.runs[1].encoding, TextEncoding::Utf8);
    EXPECT_EQ(preview.runs[2].firstLine, 7);
    EXPECT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(gbkPart + utf8Part + gbkPart, "UTF-8"));

    // Kept as it is, each part stays in its own encoding.
    folder_.Put("t.txt", EncodeAs(gbkPart, "CP936") + EncodeAs(utf8Part, "UTF-8"));
    request.output = OutputEncoding::Unchanged;
    request.rules = {{Kind::Replace, u"一段", u"一节", true}};
    EXPECT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(U"第一章 旧站\r\n这是GBK写的一节。\r\n嗯\r\n", "CP936") +
                                         EncodeAs(U"第二章 新站\r\n这是UTF-8写的一节。\r\n啊\r\n", "UTF-8"));
}

TEST_F(TextCleanerTest, CharactersTheOutputCannotHoldAreNamedAndStopOrBecomeQuestionMarks) {
    const std::string text = EncodeAs(U"第一行\n한국어\n好\n好 𠀀\n", "UTF-8");
    folder_.Put("t.txt", text);
    CleanRequest request = Request("t.txt");
    request.output = OutputEncoding::Gbk;
    const CleanOutcome preview = PreviewCleaning(request);
    EXPECT_EQ(preview.faultCount, 4);
    ASSERT_EQ(preview.faults.size(), 4u);
    EXPECT_EQ(preview.faults[0].character, U'한');
    EXPECT_EQ(preview.faults[0].line, 2);
    EXPECT_EQ(preview.faults[3].character, U'𠀀');
    EXPECT_EQ(preview.faults[3].line, 4);

    const CleanOutcome stopped = CleanFile(request);
    EXPECT_EQ(stopped.status, Status::Unrepresentable);
    EXPECT_EQ(folder_.Get("t.txt"), text);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});

    request.questionMarks = true;
    EXPECT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("t.txt"), EncodeAs(U"第一行\n???\n好\n好 ?\n", "CP936"));
}

TEST_F(TextCleanerTest, APatternThatWouldBacktrackForeverIsStoppedAndTheFileKept) {
    const std::string text = "ok\n" + std::string(40, 'a') + "b\n";
    folder_.Put("t.txt", text);
    CleanRequest request = Request("t.txt");
    request.rules = {{Kind::Replace, u"ok", u"fine", true}, {Kind::Regex, u"(a+)+$", u"", true}};
    const CleanOutcome outcome = CleanFile(request);
    EXPECT_EQ(outcome.status, Status::RegexGaveUp);
    EXPECT_EQ(outcome.failedRule, 1u);
    EXPECT_EQ(outcome.failedLine, 2);
    EXPECT_EQ(folder_.Get("t.txt"), text);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

TEST_F(TextCleanerTest, EveryFailureLeavesTheOriginalByteForByte) {
    const std::string text = "ab\r\n\r\n\r\nab";
    CleanRequest request = Request("t.txt");
    request.rules = {{Kind::Replace, u"ab", u"X", true}};
    request.layout.enabled = true;

    folder_.Put("t.txt", text);
    ASSERT_EQ(chmod((folder_.path() + "/t.txt").c_str(), 0444), 0);
    const CleanOutcome refused = CleanFile(request);
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_NE(refused.error, 0u);
    EXPECT_EQ(folder_.Get("t.txt"), text);
    ASSERT_EQ(chmod((folder_.path() + "/t.txt").c_str(), 0644), 0);

    // Esc, in the middle of a long file.
    const std::string longText(3 * 1024 * 1024, 'a');
    folder_.Put("long.txt", longText);
    CleanRequest longRequest = Request("long.txt");
    longRequest.rules = request.rules;
    longRequest.layout.enabled = true;
    int calls = 0;
    EXPECT_EQ(CleanFile(longRequest, [&](int64_t, int64_t) { return ++calls < 3; }).status, Status::Stopped);
    EXPECT_EQ(folder_.Get("long.txt"), longText);

    folder_.Put("zeros.bin", "ab\0\0\0cd"s);
    EXPECT_EQ(CleanFile(Request("zeros.bin")).status, Status::NotText);
    EXPECT_EQ(CleanFile(Request("missing.txt")).status, Status::Unreadable);
    request.chinese = ChineseConversion::SimplifiedToTraditional;
    const CleanOutcome noConverter = CleanFile(request);
    if (noConverter.status == Status::NoConverter) {
        EXPECT_FALSE(noConverter.message.empty());
        EXPECT_EQ(folder_.Get("t.txt"), text);
    }
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"t.txt", "long.txt", "zeros.bin"}));

    // Nothing to change: the file is not even rewritten.
    folder_.Put("same.txt", "\xE3\x80\x80\xE3\x80\x80x\r\n");
    CleanRequest same = Request("same.txt");
    same.layout.enabled = true;
    const ino_t before = Inode(folder_.path() + "/same.txt");
    EXPECT_EQ(CleanFile(same).status, Status::NothingChanged);
    EXPECT_EQ(Inode(folder_.path() + "/same.txt"), before);
}

TEST_F(TextCleanerTest, APreviewCountsAndShowsEachStepAndWritesNothing) {
    const std::string text = EncodeAs(kNovel, "UTF-8");
    folder_.Put("t.txt", text);
    CleanRequest request = Request("t.txt");
    request.rules = kRules;
    request.layout.enabled = true;
    request.output = OutputEncoding::Gbk;
    const CleanOutcome preview = PreviewCleaning(request);
    EXPECT_EQ(preview.status, Status::Previewed);
    EXPECT_EQ(preview.linesRead, 6);
    ASSERT_EQ(preview.rules[3].samples.size(), 1u);
    EXPECT_TRUE(preview.rules[3].samples[0].deleted);
    EXPECT_EQ(preview.rules[3].samples[0].line, 3);
    ASSERT_EQ(preview.rules[4].samples.size(), 2u);
    EXPECT_EQ(preview.rules[4].samples[1].before, u"第22节 再会");
    EXPECT_EQ(preview.rules[4].samples[1].after, u"第22章 再会");
    EXPECT_EQ(preview.faultCount, 1);  // 𠀀
    EXPECT_EQ(folder_.Get("t.txt"), text);
    EXPECT_EQ(folder_.Names(), std::set<std::string>{"t.txt"});
}

TEST_F(TextCleanerTest, SaveAsWritesAnotherFileAndLongLinesPassWhole) {
    std::string text = "\xE4\xBD\xA0" + std::string(3 * 1024 * 1024, 'x') + "ab\nab";  // 你, 3 MiB line
    folder_.Put("t.txt", text);
    CleanRequest request = Request("t.txt");
    request.saveAs = folder_.Path("out.txt");
    request.rules = {{Kind::Replace, u"ab", u"Y", true}};
    request.output = OutputEncoding::Utf16LeWithBom;
    EXPECT_EQ(CleanFile(request).status, Status::Done);
    EXPECT_EQ(folder_.Get("t.txt"), text);
    std::u32string expected = U"你" + std::u32string(3 * 1024 * 1024, U'x') + U"Y\nY";
    EXPECT_EQ(folder_.Get("out.txt"), "\xFF\xFE" + EncodeAs(expected, "UTF-16LE"));
}

// ---- the rule file

TEST(RuleFile, RulesGoOutAndComeBackTheSame) {
    std::vector<CleanRule> rules = {
        {Kind::Replace, u" 两端有空格 ", u"\\反斜杠\t", true},
        {Kind::Replace, u"a => b", u" => ", false},
        {Kind::DeleteLine, u"本章未完", u"", true},
        {Kind::Regex, u"第(\\d+)节 =>", u"第$1章", true},
        {Kind::Regex, u"^\\s+$", u"", false},
    };
    for (const CleanRule& rule : DefaultCleanRules()) rules.push_back(rule);
    const std::string file = WriteRuleFile(rules);
    const RuleFileContent read = ReadRuleFile(file);
    EXPECT_TRUE(read.errors.empty());
    // The space before an arrow inside a pattern is written as \x20, which means the same.
    std::vector<CleanRule> expected = rules;
    expected[3].find = u"第(\\d+)节\\x20=>";
    EXPECT_EQ(read.rules, expected);
}

TEST(RuleFile, AHandWrittenFileWithCommentsBlankLinesAndABom) {
    const RuleFileContent read = ReadRuleFile(
        "\xEF\xBB\xBF# \xE6\xB3\xA8\r\n\r\n"
        "\xE6\x9B\xBF\xE6\x8D\xA2 &nbsp; =>\r\n"                     // 替换 &nbsp; => (nothing)
        "  # indented comment\n"
        "!\xE5\x88\xA0\xE8\xA1\x8C \\s\xE5\xB9\xBF\xE5\x91\x8A\n"  // !删行 \s广告
        "\xE6\xAD\xA3\xE5\x88\x99 (\\d+) => <$1>");                 // 正则 (\d+) => <$1>
    ASSERT_TRUE(read.errors.empty());
    const std::vector<CleanRule> expected = {
        {Kind::Replace, u"&nbsp;", u"", true},
        {Kind::DeleteLine, u" 广告", u"", false},
        {Kind::Regex, u"(\\d+)", u"<$1>", true},
    };
    EXPECT_EQ(read.rules, expected);
}

TEST(RuleFile, ADamagedFileIsRefusedLineByLine) {
    const RuleFileContent read = ReadRuleFile(
        "# ok\n"
        "\xE6\x9B\xBF\xE6\x8D\xA2 a => b\n"               // 2: fine
        "replace a => b\n"                                // 3: unknown word
        "\xE6\x9B\xBF\xE6\x8D\xA2 no arrow\n"             // 4: 替换 without =>
        "\xE6\xAD\xA3\xE5\x88\x99 (unclosed => x\n"       // 5: 正则 that does not compile
        "\xE5\x88\xA0\xE8\xA1\x8C \xB9\xE3\xB8\xE6\n"     // 6: 删行 in GBK bytes
        "\xE5\x88\xA0\xE8\xA1\x8C a\\qb\n"                // 7: unknown escape
        "\xE5\x88\xA0\xE8\xA1\x8C \n");                   // 8: empty text
    std::vector<int64_t> lines;
    for (const RuleFileError& error : read.errors) {
        lines.push_back(error.line);
        EXPECT_FALSE(error.message.empty());
    }
    EXPECT_EQ(lines, (std::vector<int64_t>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(read.rules.size(), 1u);
}

}  // namespace
