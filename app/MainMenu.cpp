/*
 * Builds the main popup menu from the settings and applies its commands back to them. Each
 * choice's command is its group's first command plus the choice's enum value. So the same Command
 * overloads build the radio submenus and recognise a click in RunMainMenuCommand. The arrays fix
 * the order of the items and which commands bound each radio group.
 */
#include "app/MainMenu.h"

#include "app/SplitChoiceNames.h"
#include "toolkit/Dialogs.h"

namespace {

constexpr SplitMode kModes[] = {SplitMode::BySize, SplitMode::BySizeAtLineEnds, SplitMode::ByChapters,
                                SplitMode::OneChapterEach};
constexpr PieceNaming kNamings[] = {PieceNaming::Number, PieceNaming::NumberAndHeading};
constexpr SizeUnit kUnits[] = {SizeUnit::Kilobytes, SizeUnit::Characters};
constexpr OutputEncoding kEncodings[] = {OutputEncoding::Unchanged, OutputEncoding::Gbk, OutputEncoding::Utf8,
                                        OutputEncoding::Utf8WithBom, OutputEncoding::Utf16LeWithBom};

UINT Command(SplitMode mode) { return MENU_SPLIT_MODE_FIRST + static_cast<UINT>(mode); }
UINT Command(PieceNaming naming) { return MENU_NAMING_FIRST + static_cast<UINT>(naming); }
UINT Command(SizeUnit unit) { return MENU_SIZE_UNIT_FIRST + static_cast<UINT>(unit); }
UINT Command(OutputEncoding encoding) { return MENU_PIECE_ENCODING_FIRST + static_cast<UINT>(encoding); }

void Append(HMENU menu, UINT command, const std::wstring& text, UINT flags = 0) {
    AppendMenuW(menu, MF_STRING | flags, command, text.c_str());
}

// A submenu of radio items, the one of checked marked.
template <typename Choice, size_t N>
HMENU RadioMenu(const Choice (&choices)[N], Choice checked, std::wstring (*name)(Choice), UINT greyed = 0) {
    // Items are added in the array's order. greyed, 0 by default, names the one command shown
    // disabled.
    HMENU menu = CreatePopupMenu();
    for (const Choice choice : choices) {
        const UINT command = Command(choice);
        Append(menu, command, name(choice), command == greyed ? MF_GRAYED : 0);
    }
    // CheckMenuRadioItem checks the chosen item and clears every other item whose command lies
    // between the first and last choice's commands, so the array's ends must bound the group.
    CheckMenuRadioItem(menu, Command(choices[0]), Command(choices[N - 1]), Command(checked), MF_BYCOMMAND);
    return menu;
}

void AppendSubmenu(HMENU menu, HMENU submenu, const std::wstring& text) {
    // With MF_POPUP the submenu handle goes in the item-id slot and becomes part of menu, so
    // DestroyMenu on menu destroys it too.
    AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), text.c_str());
}

}  // namespace

OwnedMenu BuildMainMenu(const AppSettings& settings) {
    OwnedMenu menu(CreatePopupMenu());
    const SplitChoice& split = settings.split;
    const bool chapters = IsChapterMode(split.mode);
    AppendSubmenu(menu.Get(), RadioMenu(kModes, split.mode, SplitModeName), L"分割方式");
    // Outside the chapter modes the naming submenu shows Number checked and greys
    // NumberAndHeading, whatever naming is saved; the saved value itself is left unchanged.
    AppendSubmenu(menu.Get(),
                  RadioMenu(kNamings, chapters ? split.naming : PieceNaming::Number, PieceNamingName,
                            chapters ? 0 : Command(PieceNaming::NumberAndHeading)),
                  L"文本命名");
    AppendSubmenu(menu.Get(), RadioMenu(kUnits, split.unit, SizeUnitName), L"分割长度单位");
    AppendSubmenu(menu.Get(), RadioMenu(kEncodings, split.encoding, OutputEncodingMenuName), L"输出编码");
    Append(menu.Get(), MENU_OPEN_FOLDER_AFTER_SPLIT, L"分割后打开保存文件夹",
           settings.openFolderAfterSplit ? MF_CHECKED : MF_UNCHECKED);
    Append(menu.Get(), MENU_RECYCLE_BEFORE_REPLACE, L"替换前的原文件放入回收站",
           settings.recycleBeforeReplace ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuW(menu.Get(), MF_SEPARATOR, 0, nullptr);
    Append(menu.Get(), MENU_CHAPTER_LIST, L"章节目录…\tCtrl+L");
    Append(menu.Get(), MENU_EXPORT_EPUB, L"导出EPUB…");
    Append(menu.Get(), MENU_CLEAN_TEXT, L"文本整理…");
    Append(menu.Get(), MENU_BATCH, L"批量处理…");
    Append(menu.Get(), MENU_CONTACT_AUTHOR, L"联系作者");
    return menu;
}

std::wstring MainMenuMessage() { return L"QQ731965408"; }

bool RunMainMenuCommand(UINT command, AppSettings& settings) {
    // Each group's loop compares the command with every choice's command. A command outside the
    // group matches none and leaves that setting as it was.
    for (const SplitMode mode : kModes) {
        if (command == Command(mode)) settings.split.mode = mode;
    }
    for (const PieceNaming naming : kNamings) {
        // 序号+章名 is greyed outside the chapter modes, where nothing can choose it.
        if (command == Command(naming) && (naming == PieceNaming::Number || IsChapterMode(settings.split.mode)))
            settings.split.naming = naming;
    }
    for (const SizeUnit unit : kUnits) {
        if (command == Command(unit)) settings.split.unit = unit;
    }
    for (const OutputEncoding encoding : kEncodings) {
        if (command == Command(encoding)) settings.split.encoding = encoding;
    }
    // The two toggles flip their flag. The four window commands are left to the caller and return
    // false, like 联系作者.
    switch (command) {
    case MENU_OPEN_FOLDER_AFTER_SPLIT:
        settings.openFolderAfterSplit = !settings.openFolderAfterSplit;
        break;
    case MENU_RECYCLE_BEFORE_REPLACE:
        settings.recycleBeforeReplace = !settings.recycleBeforeReplace;
        break;
    case MENU_CONTACT_AUTHOR:
        ShowMessageBox(MainMenuMessage(), BUTTONS_OK);
        return false;
    case MENU_CHAPTER_LIST:
    case MENU_EXPORT_EPUB:
    case MENU_CLEAN_TEXT:
    case MENU_BATCH:
        return false;
    default:
        break;
    }
    // True for any other nonzero command, the radio items and toggles included; false only for 0
    // and the commands returned above.
    return command != 0;
}
