#include "bench/GbkTextGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The literals are compiled as GBK.
const char* const kWords[] = {
    "分割", "文本", "替换", "长篇",  "小说",  "第一次", "他说", "我们", "中文", "字符", "天下", "江湖",
    "风云", "一个", "的",   "了",    "是",    "，",     "。",   "“",    "”",    "　",   "ab",   "AB",
    "aB",   "Ab",   "cab",  "table", "about", "text",   "TXT",  "2000", " ",    " ",    " ",    "  ",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

}  // namespace

bool GenerateGbkText(const std::string& path, int64_t size, bool chapterHeadings) {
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
    while (left > 0) {
        block.clear();
        while (block.size() < (1u << 20) - 16) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            if (lineLength > 60 && state % 8 == 0) {
                block += "\r\n";
                sinceHeading += lineLength + 2;
                lineLength = 0;
                if (chapterHeadings && sinceHeading >= headingGap) {
                    const size_t before = block.size();
                    ++chapter;
                    block += (chapter % 2 ? "第" : "　　第") + std::to_string(chapter) + "章 ";
                    block += kWords[(state >> 16) % 12];
                    block += "\r\n";
                    sinceHeading = static_cast<int64_t>(block.size() - before);
                    headingGap = (10 << 10) + static_cast<int64_t>((state >> 24) % (20 << 10));
                }
                continue;
            }
            const char* word = kWords[(state >> 8) % kWordCount];
            block += word;
            lineLength += static_cast<int64_t>(std::char_traits<char>::length(word));
        }
        const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
        // Cut only between characters, so the text ends on a whole character; pad with ASCII.
        size_t cut = 0;
        while (cut < take) {
            const size_t step = static_cast<unsigned char>(block[cut]) >= 0x80 ? 2 : 1;
            if (cut + step > take) break;
            cut += step;
        }
        block.resize(cut);
        block.append(take - cut, 'x');
        if (std::fwrite(block.data(), 1, block.size(), file) != block.size()) {
            std::fclose(file);
            return false;
        }
        left -= static_cast<int64_t>(block.size());
    }
    return std::fclose(file) == 0;
}
