/*
 * Gives the names the menu and the split's messages show for each split mode, naming way, size
 * unit and output encoding, and tells the chapter modes apart.
 */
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
    // A value outside the listed modes gets an empty name.
    return std::wstring();
}

// Every naming other than NumberAndHeading shows as 序号.
std::wstring PieceNamingName(PieceNaming naming) { return naming == PieceNaming::NumberAndHeading ? L"序号+章名" : L"序号"; }

// Every unit other than Characters shows as KB.
std::wstring SizeUnitName(SizeUnit unit) { return unit == SizeUnit::Characters ? L"字" : L"KB"; }

std::wstring OutputEncodingMenuName(OutputEncoding encoding) {
    switch (encoding) {
    case OutputEncoding::Unchanged:
        return L"不变（与原文件相同）";
    case OutputEncoding::Gbk:
        return L"GBK";
    case OutputEncoding::Utf8:
        return L"UTF-8";
    case OutputEncoding::Utf8WithBom:
        return L"UTF-8（带BOM）";
    case OutputEncoding::Utf16LeWithBom:
        return L"UTF-16 LE（带BOM）";
    }
    // An encoding outside the listed ones gets an empty name.
    return std::wstring();
}

// Only ByChapters and OneChapterEach count; BySize and BySizeAtLineEnds give false.
bool IsChapterMode(SplitMode mode) { return mode == SplitMode::ByChapters || mode == SplitMode::OneChapterEach; }
