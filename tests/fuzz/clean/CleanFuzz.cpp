// 文本整理's rules on a file: a few literal rules (replace, delete the line) over a UTF-8 text made of a
// small alphabet, so that matches overlap, replacements make later find texts and lines are deleted for
// what an earlier rule made, against a plain reference: each line, in turn through each rule, with
// ASCII letters of either case alike, a rule never seeing its own replacements.
//
// Input: a byte for the number of rules (1 to 8); for each rule a byte of choices (bit 0 delete the
// line, bits 1-3 the find text's length, bits 4-6 the replacement's) and its letters; then the text.
// Every byte stands for a character of the alphabet. The text comes after a first line that tells it
// is UTF-8, and is read whole several times over, so that the rules' samples fill up and later lines
// take the one-pass way.
#include "runtime/TextCleaner.h"
#include "tests/fuzz/common/FuzzCheck.h"
#include "tests/fuzz/common/FuzzInput.h"
#include "tests/fuzz/common/ScratchFolder.h"

#include <string>
#include <vector>

namespace {

const char32_t kAlphabet[] = {U'a', U'A', U'b', U'B', U'中', U'文', U'-', U'2', U'0', U' '};
constexpr size_t kLetters = sizeof(kAlphabet) / sizeof(kAlphabet[0]);

char32_t Fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

std::u32string Letters(FuzzInput& input, size_t count) {
    std::u32string letters;
    for (size_t i = 0; i < count; ++i) letters += kAlphabet[input.Byte() % kLetters];
    return letters;
}

std::u16string Utf16(const std::u32string& text) { return std::u16string(text.begin(), text.end()); }

std::string Utf8(const std::u32string& text) {
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

struct Rule {
    bool deletes;
    std::u32string find, with;
};

// Every occurrence, left to right, not overlapping; false when none.
bool Replace(std::u32string& line, const std::u32string& find, const std::u32string& with) {
    std::u32string out;
    bool found = false;
    for (size_t i = 0; i < line.size();) {
        bool match = i + find.size() <= line.size();
        for (size_t j = 0; match && j < find.size(); ++j) match = Fold(line[i + j]) == Fold(find[j]);
        if (match) {
            out += with;
            i += find.size();
            found = true;
        } else {
            out += line[i++];
        }
    }
    line = out;
    return found;
}

std::u32string Reference(const std::u32string& text, const std::vector<Rule>& rules) {
    std::u32string out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find(U'\n', start);
        const size_t end = lf == std::u32string::npos ? text.size() : lf;
        std::u32string line = text.substr(start, end - start);
        std::u32string lineEnd = lf == std::u32string::npos ? U"" : U"\n";
        if (!lineEnd.empty() && !line.empty() && line.back() == U'\r') {
            line.pop_back();
            lineEnd = U"\r\n";
        }
        bool deleted = false;
        for (const Rule& rule : rules) {
            std::u32string changed = line;
            const bool found = Replace(changed, rule.find, rule.with);
            if (rule.deletes && found) {
                deleted = true;
                break;
            }
            if (!rule.deletes) line = changed;
        }
        if (!deleted) out += line + lineEnd;
        start = end + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const size_t count = 1 + input.Byte() % 8;
    std::vector<Rule> rules;
    std::vector<CleanRule> cleanRules;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t choices = input.Byte();
        Rule rule{(choices & 1) != 0, {}, {}};
        rule.find = Letters(input, 1 + ((choices >> 1) & 7) % 4);
        if (!rule.deletes) rule.with = Letters(input, ((choices >> 4) & 7) % 5);
        cleanRules.push_back({rule.deletes ? CleanRule::Kind::DeleteLine : CleanRule::Kind::Replace, Utf16(rule.find),
                              Utf16(rule.with), true});
        rules.push_back(std::move(rule));
    }
    std::u32string piece;
    for (const uint8_t byte : input.Rest()) {
        const uint8_t k = byte % (kLetters + 2);
        piece += k < kLetters ? kAlphabet[k] : k == kLetters ? U'\n' : U'\r';
    }
    std::u32string text = U"中文中文\n";
    for (int i = 0; i < 5; ++i) text += piece + U"\n";

    ScratchFolder& folder = ScratchFolder::Get();
    folder.Clear();
    const std::string path = folder.Path("t.txt");
    ScratchFolder::Put(path, Utf8(text));
    CleanRequest request;
    request.path = path;
    request.rules = cleanRules;
    request.previousVersion = PreviousVersion::Deleted;
    const CleanOutcome outcome = CleanFile(request);
    FUZZ_CHECK(outcome.status == CleanOutcome::Status::Done || outcome.status == CleanOutcome::Status::NothingChanged);
    FUZZ_CHECK(ScratchFolder::Read(path) == Utf8(Reference(text, rules)));
    return 0;
}
