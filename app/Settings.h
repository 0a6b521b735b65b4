#pragma once
// What the program remembers for its user between runs, and how it is read from and written to a
// settings store (the registry key HKCU\Software\TarnelTXT for the program itself). Reading never
// fails: a value that is missing or damaged (another type, out of range, a size that does not read
// as one) gives the default that a first start has, without a message.

#include <string>
#include "runtime/Split.h"
#include "toolkit/WindowDefinition.h"

#include <windows.h>

#include <optional>

class SettingsStore;

// The key under HKEY_CURRENT_USER.
inline constexpr wchar_t kSettingsKey[] = L"Software\\TarnelTXT";

struct AppSettings {
    SplitChoice split;
    bool openFolderAfterSplit = false;
    bool recycleBeforeReplace = true;  // off: the previous version of a replaced file is deleted
    std::wstring pieceSizeKb = L"2000";     // as typed in 分割长度编辑框
    std::wstring outputFolder;             // the folder chosen for the pieces; empty: beside the file split
    std::optional<COLORREF> skinColor;
    std::wstring skinPicture;                 // a picture laid over the frame; it wins over the colour
    std::optional<POINT> windowPosition;  // the main window's top-left corner on the screen
    // The 章节目录 window's place: its corner on the screen, its size at 96 DPI.
    std::optional<Place> chapterWindowPlace;
    std::wstring headingStyles;  // the user's heading styles as typed, one a line
    // 文本整理: the window's place, the rule list (lines of a rule file; empty: the default list), and
    // the choices.
    std::optional<Place> cleanWindowPlace;
    std::wstring cleanRules;
    bool cleanLayout = true;
    bool cleanKeepOneBlankLine = true;
    bool cleanCrlf = true;
    int cleanOutput = 0;  // OutputEncoding
    bool cleanQuestionMarks = false;
    int cleanChinese = 0;  // ChineseConversion
    // The 批量处理 window's place, as chapterWindowPlace; and the folder its splits go into (empty:
    // each novel's folder beside it).
    std::optional<Place> batchWindowPlace;
    std::wstring batchOutputFolder;
};

AppSettings ReadSettings(const SettingsStore& store);
// Writes every value; one that cannot be written is left out.
void WriteSettings(SettingsStore& store, const AppSettings& settings);
