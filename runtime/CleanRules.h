#pragma once
// 净化规则: the rules 文本整理 runs over each line of a novel, in order, and the UTF-8 file they are kept
// and shared in. Portable.
//
// A rule file holds one rule a line; "#" begins a comment line, blank lines are skipped, and a line
// that begins with "!" is a rule ticked off:
//
//   替换 find => with        every occurrence of find (letters A-Z in either case) becomes with
//   删行 text                every line that holds text is deleted, with its line end
//   正则 pattern => with     every match of the regular expression (PCRE2) becomes with; $1 is group 1
//
// The keyword and the text are parted by one space. In the texts of 替换 and 删行 a backslash begins an
// escape: "\\" is a backslash, "\s" a space (for spaces at either end), "\t" a tab and "\=" an equals
// sign (to write " =>" inside a find text). The pattern and replacement of 正则 are taken as they stand,
// up to the first " =>" followed by a space or the line's end: write a space before "=>" inside a pattern
// as "\x20".

#include "runtime/Regex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CleanRule {
    enum class Kind { Replace, DeleteLine, Regex } kind = Kind::Replace;
    std::u16string find;  // the find text, the text of a line to delete, or the pattern; never empty
    std::u16string with;  // Replace and Regex: what takes the match's place
    bool enabled = true;
    bool operator==(const CleanRule&) const = default;
};

// What a rule file line was refused for.
struct RuleFileError {
    int64_t line = 0;  // 1-based
    std::u16string message;
};

struct RuleFileContent {
    std::vector<CleanRule> rules;
    std::vector<RuleFileError> errors;  // every refused line; the rules then should not be taken
};

// Reads a rule file's bytes (UTF-8, with or without its byte-order mark, lines ended by LF or CR LF).
// Patterns are compiled to tell a broken one at once.
RuleFileContent ReadRuleFile(std::string_view bytes);
// The same for the rules as lines of UTF-16 text (the form the settings keep them in).
RuleFileContent ReadRuleText(std::u16string_view text);
std::u16string RuleText(const std::vector<CleanRule>& rules);
// One rule as a line of a rule file, without its line end (the form the window edits rules in).
std::u16string RuleLine(const CleanRule& rule);
// One line read as a rule: true with *rule, or false with *message.
bool ParseRuleLine(std::u16string_view line, CleanRule* rule, std::u16string* message);
// The rules as a rule file: UTF-8 without a byte-order mark, a comment line on top, CR LF line ends.
std::string WriteRuleFile(const std::vector<CleanRule>& rules);

// The list the program starts with: lines that sites put into the novels they serve.
std::vector<CleanRule> DefaultCleanRules();

// The words shown for a kind: "替换", "删行", "正则".
std::u16string_view RuleKindName(CleanRule::Kind kind);
