#include "app/SplitChoiceNames.h"

ByteText SplitModeName(SplitMode mode) {
    switch (mode) {
    case SplitMode::BySize:
        return "按大小（不切断字符）";
    case SplitMode::BySizeAtLineEnds:
        return "按大小，在行尾断开";
    case SplitMode::ByChapters:
        return "按章节";
    case SplitMode::OneChapterEach:
        return "每章一个文本";
    }
    return ByteText();
}

ByteText PieceNamingName(PieceNaming naming) { return naming == PieceNaming::NumberAndHeading ? "序号+章名" : "序号"; }

bool IsChapterMode(SplitMode mode) { return mode == SplitMode::ByChapters || mode == SplitMode::OneChapterEach; }
