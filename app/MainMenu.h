#pragma once
// The main menu, dropped from the main-menu caption button (or by Alt or F10): the split mode, how
// pieces are named, the unit of the piece size and the pieces' encoding, the two options, the chapter list, and the author's contact. Every choice is
// remembered.

#include "app/Settings.h"
#include "runtime/ScopedWin32.h"

#include <windows.h>

// The menu's commands.
enum : UINT {
    MENU_SPLIT_MODE_FIRST = 100,  // + SplitMode
    MENU_NAMING_FIRST = 110,      // + PieceNaming
    MENU_OPEN_FOLDER_AFTER_SPLIT = 120,
    MENU_RECYCLE_BEFORE_REPLACE = 121,
    MENU_CONTACT_AUTHOR = 130,
    MENU_CHAPTER_LIST = 140,  // opens the 章节目录 window: the application carries it out
    MENU_CLEAN_TEXT = 150,    // opens the 文本整理 window: the application carries it out
    MENU_PIECE_ENCODING_FIRST = 160,  // + OutputEncoding
    MENU_EXPORT_EPUB = 170,   // the 章节目录 window, then the book of its list: likewise
    MENU_BATCH = 180,         // opens the 批量处理 window: the application carries it out
    MENU_SIZE_UNIT_FIRST = 190,       // + SizeUnit
};

// The menu as the settings stand now: the mode and the naming with radio marks, the options with
// check marks. 序号+章名 is greyed in the size modes, where pieces have no heading to be named by; 序号
// then carries the mark, and the naming chosen before comes back with a chapter mode.
OwnedMenu BuildMainMenu(const AppSettings& settings);

// Carries a command out: a choice changes the settings, and the answer is true when it did (the
// caller remembers them); 联系作者 shows the contact.
bool RunMainMenuCommand(UINT command, AppSettings& settings);

// The contact 联系作者 shows.
std::wstring MainMenuMessage();
