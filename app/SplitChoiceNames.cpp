#include "app/SplitChoiceNames.h"

std::wstring SplitModeName(SplitMode mode) {
    switch (mode) {
    case SplitMode::BySize:
        return L"按大小（不切断字符）";
    case SplitMode::BySizeAtLineEnds:
        return L"按大小，在行尾断开";
    case SplitMode::ByChapters:
        return L"按章节";
    case SplitMode::OneChapterEach:
        return L"每章一个文本";
    }
    return std::wstring();
}

std::wstring PieceNamingName(PieceNaming naming) { return naming == PieceNaming::NumberAndHeading ? L"序号+章名" : L"序号"; }

bool IsChapterMode(SplitMode mode) { return mode == SplitMode::ByChapters || mode == SplitMode::OneChapterEach; }
