#include "app/SplitInputs.h"

#include "runtime/Split.h"
#include "runtime/TextOps.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The smallest size that gives a piece at least one byte, as typed.
constexpr char kSmallestSize[] = "\n分割长度最小可以是0.001 KB（1字节）。";

// The first character of a base name that no file name may hold, described for a message; none when
// the name is fine. Double-byte characters are stepped over whole: the second byte of one such as 乗
// (0x81 0x5C) is not a backslash.
std::optional<ByteText> ForbiddenCharacter(const ByteText& name) {
    const std::string& bytes = name.str();
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()) {
            ++i;
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", b);
            return "控制字符（" + ByteText(code) + "）";
        }
        if (ByteText("\\/:*?\"<>|").str().find(static_cast<char>(b)) != std::string::npos)
            return "“" + ByteText(std::string(1, static_cast<char>(b))) + "”";
    }
    return std::nullopt;
}

}  // namespace

std::optional<int64_t> ReadPieceSize(const ByteText& typed, ByteText* problem) {
    if (IsBlankText(typed)) {
        *problem = "请输入分割长度";
        return std::nullopt;
    }
    if (!BeginsWithNumber(typed)) {
        *problem = "分割长度必须是数字：" + typed;
        return std::nullopt;
    }
    const double kb = ToNumber(typed);
    if (const std::optional<int64_t> bytes = PieceSizeFromKb(kb)) return bytes;
    *problem = kb > 0 ? "分割长度太小：" + typed + " KB不到1字节。" + kSmallestSize
                      : "分割长度必须大于0：" + typed + kSmallestSize;
    return std::nullopt;
}

std::optional<ByteText> BaseNameProblem(const ByteText& name) {
    if (name.empty()) return ByteText("请输入重命名：分割出的文本以它命名。");
    if (const std::optional<ByteText> bad = ForbiddenCharacter(name))
        return "重命名中不能含有" + *bad + "，请换一个名字。";
    return std::nullopt;
}

ByteText BaseNameOf(const ByteText& path) {
    // FindTextReverse steps over double-byte characters whole: the second byte of 乗 is no separator.
    const int64_t folderEnd =
        std::max<int64_t>({FindTextReverse(path, "\\"), FindTextReverse(path, "/"), FindTextReverse(path, ":"), 0});
    const ByteText fileName = TextRight(path, TextLength(path) - folderEnd);
    const int64_t dot = FindTextReverse(fileName, ".");
    return dot > 1 ? TextLeft(fileName, dot - 1) : fileName;
}
