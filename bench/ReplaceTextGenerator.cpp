/*
 * Writes a test text of an exact size in a given encoding from fixed word, line-start and
 * blank-line lists, all encoded once up front and picked by a xorshift generator with a fixed
 * seed. Blocks of at least 1 MiB are built from whole CRLF lines and written as they are. Only the
 * block that would pass size is cut, at the position CutBefore gives, and padded.
 */
#include "bench/ReplaceTextGenerator.h"

#include "runtime/Transcode.h"

#include <cstdio>
#include <vector>

namespace {

const char16_t* const kWords[] = {
    u"分割",
    u"文本",
    u"替换",
    u"长篇",
    u"小说",
    u"第一章",
    u"他说",
    u"我们",
    u"中文",
    u"天下",
    u"江湖",
    u"风云",
    u"的",
    u"了",
    u"是",
    u"，",
    u"。",
    u"“",
    u"”",
    u"　",
    // GBK B0 61, B1 62, C4 41, D5 42, B0 61 62 ...: "a", "b", "A", "B" as second bytes.
    u"癮",
    u"眀",
    u"腁",
    u"誃",
    u"癮b",
    u"盿B",
    u"癆b",
    u"ab",
    u"AB",
    u"aB",
    u"Ab",
    u"cab",
    u"table",
    u"about",
    u"text",
    u"TXT",
    u"2000",
    u" ",
    u" ",
    u"  ",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

const char16_t* const kLineStarts[] = {u"", u"　　", u"  "};
// Blank lines, with the line break that ends them added.
const char16_t* const kBlankLines[] = {u"", u"   ", u"　　", u" \t　"};

}  // namespace

bool GenerateReplaceText(const std::string& path, int64_t size, TextEncoding encoding) {
    auto encode = [encoding](const char16_t* text) {
        std::string bytes;
        char32_t unused = 0;
        EncodeText(text, encoding, &bytes, &unused);
        return bytes;
    };
    std::vector<std::string> words, starts, blanks;
    for (const char16_t* w : kWords) words.push_back(encode(w));
    for (const char16_t* s : kLineStarts) starts.push_back(encode(s));
    for (const char16_t* b : kBlankLines) blanks.push_back(encode(b));

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::string block;
    int64_t left = size;
    while (left > 0) {
        block.clear();
        // Whole lines only, so that the text can be cut between two of them.
        while (block.size() < (1u << 20)) {
            // One line in six is blank; the pick then reuses the same draw, shifted by 8 bits.
            if (next() % 6 == 0) {
                block += blanks[(state >> 8) % blanks.size()];
            } else {
                block += starts[(state >> 8) % starts.size()];
                // A line takes words until it reaches 60 bytes, then stops with a chance of one in
                // eight after each further word.
                for (int64_t length = 0; length < 60 || next() % 8 != 0;) {
                    const std::string& word = words[(next() >> 8) % kWordCount];
                    block += word;
                    length += static_cast<int64_t>(word.size());
                }
            }
            block += "\r\n";
        }
        if (static_cast<int64_t>(block.size()) > left) {
            // The last line is cut short between two characters and padded with letters.
            block.resize(CutBefore(encoding, reinterpret_cast<const unsigned char*>(block.data()), block.size(),
                                   static_cast<size_t>(left)));
            // Pads with "x" from the cut up to exactly left bytes, so the file ends at size.
            block.append(static_cast<size_t>(left) - block.size(), 'x');
        }
        if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
            std::fclose(file);
            return false;
        }
        // Reaches 0 after the cut block, which ends the loop.
        left -= static_cast<int64_t>(block.size());
    }
    return std::fclose(file) == 0;
}
