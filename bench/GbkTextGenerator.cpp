#include "bench/GbkTextGenerator.h"

#include <cstdio>
#include <vector>

namespace {

// The literals are compiled as GBK.
const char* const kWords[] = {
    "分割", "文本", "替换", "长篇",  "小说",  "第一章", "他说", "我们", "中文", "字符", "天下", "江湖",
    "风云", "一个", "的",   "了",    "是",    "，",     "。",   "“",    "”",    "　",   "ab",   "AB",
    "aB",   "Ab",   "cab",  "table", "about", "text",   "TXT",  "2000", " ",    " ",    " ",    "  ",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

}  // namespace

bool GenerateGbkText(const std::string& path, int64_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    uint64_t state = 0x2545F4914F6CDD1Dull;
    std::string block;
    block.reserve(1 << 20);
    int64_t left = size;
    int64_t lineLength = 0;
    while (left > 0) {
        block.clear();
        while (block.size() < (1u << 20) - 16) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            if (lineLength > 60 && state % 8 == 0) {
                block += "\r\n";
                lineLength = 0;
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
