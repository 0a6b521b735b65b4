/*
 * Reads and writes clean rules as lines of text. Each line is a kind word (替换, 删行 or 正则), a space,
 * then the rule's text, and a leading "!" marks a rule that is off. For 替换 and 正则, " =>" followed
 * by a space or the line's end separates the text to find from its replacement. 替换 and 删行 texts
 * pass through Unescape and Escape, while a 正则 pattern is kept raw and only its " =>" is guarded.
 * ReadRuleText and ReadRuleFile split a whole text into lines, and collect the rules along with an
 * error for each bad line, numbered from 1. RuleText and WriteRuleFile write the rules back one
 * per line, ending each with CRLF.
 */
#include "runtime/CleanRules.h"

#include "runtime/EncodingForm.h"
#include "runtime/Transcode.h"

namespace {

constexpr std::u16string_view kReplaceWord = u"替换";
constexpr std::u16string_view kDeleteWord = u"删行";
constexpr std::u16string_view kRegexWord = u"正则";
constexpr std::u16string_view kArrow = u" =>";

// The digits are ASCII, so each char widens directly to the same char16_t.
std::u16string Number(int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Where " =>" parts a text from its replacement: followed by a space or the end. npos when nowhere.
size_t ArrowIn(std::u16string_view text) {
    // The search moves on one place at a time, so an arrow glued to text is passed over. In "a =>b
    // => c", the match at 1 is followed by 'b' and skipped; the one at 5 is followed by a space
    // and returned.
    for (size_t at = text.find(kArrow); at != std::u16string_view::npos; at = text.find(kArrow, at + 1)) {
        const size_t after = at + kArrow.size();
        if (after == text.size() || text[after] == u' ') return at;
    }
    return std::u16string_view::npos;
}

// The text after the arrow: one space after it belongs to the arrow.
std::u16string_view AfterArrow(std::u16string_view text, size_t arrow) {
    std::u16string_view rest = text.substr(arrow + kArrow.size());
    if (!rest.empty() && rest[0] == u' ') rest.remove_prefix(1);
    return rest;
}

// Only \\, \s, \t and \= are known. An unknown escape or a backslash at the end fails with a
// message, and out may then hold a partial result.
bool Unescape(std::u16string_view text, std::u16string* out, std::u16string* message) {
    out->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            *out += text[i];
            continue;
        }
        if (++i == text.size()) {
            *message = u"行尾的“\\”后面缺少字符（反斜杠本身写成“\\\\”）";
            return false;
        }
        switch (text[i]) {
        case u'\\': *out += u'\\'; break;
        case u's': *out += u' '; break;
        case u't': *out += u'\t'; break;
        case u'=': *out += u'='; break;
        default:
            *message = u"不认识的转义“\\";
            *message += text[i];
            *message += u"”：可用 \\\\ \\s \\t \\=";
            return false;
        }
    }
    return true;
}

// The reverse of Unescape, for the text that ParseRuleLine reads back. A space at either end is
// written as \s, because AfterArrow drops one space after the arrow and would otherwise lose a
// replacement's leading blank.
std::u16string Escape(std::u16string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\') {
            out += u"\\\\";
        } else if (c == u'\t') {
            out += u"\\t";
        } else if (c == u' ' && (i == 0 || i + 1 == text.size())) {
            out += u"\\s";
        } else if (c == u'=' && i > 0 && text[i - 1] == u' ' && i + 1 < text.size() && text[i + 1] == u'>') {
            out += u"\\=";
        } else {
            out += c;
        }
    }
    return out;
}

// A pattern is written as it stands; a space before "=>" becomes \x20 so that it is not read as the arrow.
std::u16string EscapePattern(std::u16string_view pattern) {
    std::u16string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, kArrow.size()) == kArrow) {
            out += u"\\x20";
            out += u"=>";
            i += kArrow.size() - 1;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

std::u16string_view RuleKindName(CleanRule::Kind kind) {
    switch (kind) {
    case CleanRule::Kind::Replace: return kReplaceWord;
    case CleanRule::Kind::DeleteLine: return kDeleteWord;
    case CleanRule::Kind::Regex: return kRegexWord;
    }
    // Reached only for a value outside the enumerators.
    return kReplaceWord;
}

// On failure *rule is left untouched and *message says why. The kind word runs up to the first
// space or tab, and 删行 takes everything after it as its text.
bool ParseRuleLine(std::u16string_view line, CleanRule* rule, std::u16string* message) {
    CleanRule read;
    if (!line.empty() && line[0] == u'!') {
        read.enabled = false;
        line.remove_prefix(1);
    }
    const size_t space = line.find_first_of(u" \t");
    const std::u16string_view word = line.substr(0, space);
    // With no space, the text is empty, so a bare "删行" fails below as an empty search text.
    const std::u16string_view text = space == std::u16string_view::npos ? std::u16string_view{} : line.substr(space + 1);
    if (word == kReplaceWord) {
        read.kind = CleanRule::Kind::Replace;
    } else if (word == kDeleteWord) {
        read.kind = CleanRule::Kind::DeleteLine;
    } else if (word == kRegexWord) {
        read.kind = CleanRule::Kind::Regex;
    } else {
        *message = u"规则应以“替换”、“删行”或“正则”开头，后接一个空格";
        return false;
    }
    if (read.kind == CleanRule::Kind::DeleteLine) {
        if (!Unescape(text, &read.find, message)) return false;
    } else {
        const size_t arrow = ArrowIn(text);
        if (arrow == std::u16string_view::npos) {
            *message = u"缺少“ => ”：写成“";
            *message += word;
            *message += u" 查找内容 => 替换为”";
            return false;
        }
        if (read.kind == CleanRule::Kind::Replace) {
            if (!Unescape(text.substr(0, arrow), &read.find, message)) return false;
            if (!Unescape(AfterArrow(text, arrow), &read.with, message)) return false;
        } else {
            // A regex keeps its backslashes as written, because they belong to the pattern's own
            // syntax.
            read.find = text.substr(0, arrow);
            read.with = AfterArrow(text, arrow);
        }
    }
    if (read.find.empty()) {
        *message = read.kind == CleanRule::Kind::Regex ? u"正则表达式是空的" : u"要查找的文字是空的";
        return false;
    }
    if (read.kind == CleanRule::Kind::Regex) {
        RegexError error;
        // The pattern is compiled here only to reject a bad one early. error.offset counts from 0,
        // so 1 is added for the message.
        if (!Regex::Compile(read.find, {}, &error)) {
            *message = u"正则表达式有误（第 ";
            *message += Number(static_cast<int64_t>(error.offset) + 1);
            *message += u" 个字符处）：";
            *message += error.message;
            return false;
        }
    }
    *rule = std::move(read);
    return true;
}

std::u16string RuleLine(const CleanRule& rule) {
    std::u16string line;
    // The layout mirrors ParseRuleLine: "!", then the kind word, one space, and the text, with "
    // => " before any replacement.
    if (!rule.enabled) line += u'!';
    line += RuleKindName(rule.kind);
    line += u' ';
    switch (rule.kind) {
    case CleanRule::Kind::Replace:
        line += Escape(rule.find);
        line += kArrow;
        line += u' ';
        line += Escape(rule.with);
        break;
    case CleanRule::Kind::DeleteLine:
        line += Escape(rule.find);
        break;
    case CleanRule::Kind::Regex:
        line += EscapePattern(rule.find);
        line += kArrow;
        line += u' ';
        line += rule.with;
        break;
    }
    return line;
}

namespace {

void ReadRuleLine(const std::u16string& line, int64_t number, RuleFileContent& content) {
    const size_t first = line.find_first_not_of(u" \t\u3000");
    // Blank lines (space, tab or U+3000 only) and lines starting with '#' are skipped. Their
    // numbers are still used, so the errors point at the right lines.
    if (first == std::u16string::npos || line[first] == u'#') return;
    CleanRule rule;
    std::u16string message;
    if (ParseRuleLine(line, &rule, &message)) {
        content.rules.push_back(std::move(rule));
    } else {
        content.errors.push_back({number, std::move(message)});
    }
}

}  // namespace

RuleFileContent ReadRuleText(std::u16string_view text) {
    RuleFileContent content;
    int64_t number = 0;
    // A text ending in "\n" gives no extra empty line, because the loop stops once nothing is
    // left.
    while (!text.empty()) {
        ++number;
        const size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view{} : text.substr(end + 1);
        // The "\r" of a CRLF line end is removed, so files written by RuleText read back cleanly.
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        ReadRuleLine(std::u16string(line), number, content);
    }
    return content;
}

std::u16string RuleText(const std::vector<CleanRule>& rules) {
    std::u16string text;
    for (const CleanRule& rule : rules) {
        text += RuleLine(rule);
        text += u"\r\n";
    }
    return text;
}

RuleFileContent ReadRuleFile(std::string_view bytes) {
    RuleFileContent content;
    // A UTF-8 byte-order mark is dropped before the first line.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const EncodingForm& utf8 = FormOf(TextEncoding::Utf8);
    int64_t number = 0;
    // The number == 0 test makes an empty file go through once as a single empty line, which is
    // then skipped.
    while (!bytes.empty() || number == 0) {
        ++number;
        const size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view{} : bytes.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const auto* data = reinterpret_cast<const unsigned char*>(raw.data());
        // A line that is not well-formed UTF-8 becomes an error of its own, and the lines after it
        // are still read.
        if (utf8.wellFormedRun(data, raw.size()) != raw.size()) {
            content.errors.push_back({number, u"不是 UTF-8 文字（规则文件须存为 UTF-8）"});
            continue;
        }
        ReadRuleLine(DecodeText(data, raw.size(), TextEncoding::Utf8), number, content);
    }
    return content;
}

std::string WriteRuleFile(const std::vector<CleanRule>& rules) {
    // The header line begins with '#', so reading the file back skips it.
    std::u16string text = u"# 净化规则：每行一条。替换 查找 => 替换为；删行 文字；正则 表达式 => 替换为；行首 ! 表示不用\r\n";
    text += RuleText(rules);
    std::string bytes;
    char32_t unencodable = 0;
    EncodeText(text, TextEncoding::Utf8, &bytes, &unencodable);
    return bytes;
}

std::vector<CleanRule> DefaultCleanRules() {
    using Kind = CleanRule::Kind;
    return {
        {Kind::DeleteLine, u"本章未完，请点击下一页", u"", true},
        {Kind::DeleteLine, u"请点击下一页继续阅读", u"", true},
        {Kind::DeleteLine, u"手机用户请浏览", u"", true},
        {Kind::DeleteLine, u"手机阅读请访问", u"", true},
        {Kind::DeleteLine, u"一秒记住", u"", true},
        {Kind::DeleteLine, u"首发域名", u"", true},
        {Kind::DeleteLine, u"最新章节请访问", u"", true},
        {Kind::DeleteLine, u"无弹窗广告", u"", true},
        {Kind::DeleteLine, u"加入书签，方便阅读", u"", true},
        {Kind::Replace, u"&nbsp;", u"", true},
        {Kind::Regex, u"[（(]未完待续[。.]*[)）]", u"", true},
        {Kind::Regex, u"(?:https?://|www\\.)[A-Za-z0-9./?=_%&#:~+-]+", u"", true},
    };
}
