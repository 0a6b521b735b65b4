/*
 * Builds a GBK test text of an exact size from a fixed word list drawn by a xorshift generator
 * with a fixed seed, so the same arguments give the same bytes. GenerateGbkText fills blocks of
 * about 1 MiB with words, CRLF line breaks and optional chapter heading lines. It hands each block
 * to WriteWholeCharacters, which trims it to the bytes still owed without splitting a two-byte
 * character.
 */
#include "bench/GbkTextGenerator.h"

#include "runtime/Transcode.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char16_t* const kWords[] = {
    u"分割", u"文本", u"替换", u"长篇",  u"小说",  u"第一次", u"他说", u"我们", u"中文", u"字符", u"天下", u"江湖",
    u"风云", u"一个", u"的",   u"了",    u"是",    u"，",     u"。",   u"“",    u"”",    u"　",   u"ab",   u"AB",
    u"aB",   u"Ab",   u"cab",  u"table", u"about", u"text",   u"TXT",  u"2000", u" ",    u" ",    u" ",    u"  ",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

// Every word above has a GBK form.
std::string Gbk(std::u16string_view text) {
    std::string bytes;
    char32_t unencodable = 0;
    EncodeText(text, TextEncoding::Gbk, &bytes, &unencodable);
    return bytes;
}

}  // namespace

bool GenerateGbkText(const std::string& path, int64_t size, bool chapterHeadings, int64_t meanHeadingGap) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    std::string block;
    block.reserve(1 << 20);
    int64_t left = size;
    int64_t lineLength = 0;
    int64_t chapter = 0;
    int64_t sinceHeading = 0;
    int64_t headingGap = 0;
    std::vector<std::string> words;
    for (const char16_t* word : kWords) words.push_back(Gbk(word));
    const std::string chapterMark = Gbk(u"第"), indentedChapterMark = Gbk(u"　　第"), chapterEnd = Gbk(u"章 ");
    while (left > 0) {
        block.clear();
        // Stops just under 1 MiB, but the last word or heading line can carry the block past it.
        while (block.size() < (1u << 20) - 16) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            // Lines break only once they are past 60 bytes, and then with a chance of one in eight
            // per step.
            if (lineLength > 60 && state % 8 == 0) {
                block += "\r\n";
                sinceHeading += lineLength + 2;
                lineLength = 0;
                if (chapterHeadings && sinceHeading >= headingGap) {
                    const size_t before = block.size();
                    ++chapter;
                    block += (chapter % 2 ? chapterMark : indentedChapterMark) + std::to_string(chapter) + chapterEnd;
                    // The title is one of the first 12 words, all of them Chinese.
                    block += words[(state >> 16) % 12];
                    block += "\r\n";
                    sinceHeading = static_cast<int64_t>(block.size() - before);
                    // The next gap runs from half to one and a half times the mean: 20 KiB gives
                    // 10,240 to 30,719 bytes. headingGap starts at 0, so the first line break
                    // brings chapter 1.
                    headingGap = meanHeadingGap / 2 + static_cast<int64_t>((state >> 24) % static_cast<uint64_t>(meanHeadingGap));
                }
                continue;
            }
            const std::string& word = words[(state >> 8) % kWordCount];
            block += word;
            lineLength += static_cast<int64_t>(word.size());
        }
        if (!WriteWholeCharacters(block, &left, file)) {
            std::fclose(file);
            return false;
        }
    }
    return std::fclose(file) == 0;
}

bool WriteWholeCharacters(std::string& block, int64_t* left, std::FILE* file) {
    const auto take = static_cast<size_t>(std::min<int64_t>(*left, static_cast<int64_t>(block.size())));
    *left -= static_cast<int64_t>(take);
    // Cut only between characters, so the text ends on a whole character; pad with ASCII.
    size_t cut = 0;
    while (cut < take) {
        // Bytes from 0x80 up lead a two-byte GBK character; each block starts on a boundary
        // because it is built from whole words. Example: take 4 over "a", X1 X2, Y1 Y2 stops at
        // cut 3 and pads one "x".
        const size_t step = static_cast<unsigned char>(block[cut]) >= 0x80 ? 2 : 1;
        if (cut + step > take) break;
        cut += step;
    }
    block.resize(cut);
    block.append(take - cut, 'x');
    return std::fwrite(block.data(), 1, block.size(), file) == block.size();
}
