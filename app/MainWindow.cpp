#include "app/MainWindow.h"

#include "app/AppState.h"
#include "app/IncomingFiles.h"
#include "app/MainMenu.h"
#include "app/RememberedSettings.h"
#include "app/ReplaceHandlers.h"
#include "app/SplitHandlers.h"
#include "resources/embedded/EmbeddedData.h"
#include "runtime/DisplayDpiWin32.h"
#include "runtime/DisplayScale.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"

#include <iterator>

std::wstring StatusText() { return L"TarnelTXT切割器，拇指一族必备利器                作者 ：Quenric"; }
std::wstring MainMenuMessage() { return L"QQ731965408"; }
std::wstring HelpMessage() { return L"作者 ：Quenric"; }

MainWindow::MainWindow() {
    onEscape = [] {
        StopSplit(splitPage);
        StopReplace(replacePage);
    };
    // What is written stays whole: a split ends after its current piece and tells what it wrote, a
    // replace stops with the file as it was; only then does the window close.
    onCloseRequest = [] {
        if (SplitRunning(splitPage)) {
            StopSplit(splitPage, [] { mainWindow.Destroy(); });
            return false;
        }
        if (ReplaceRunning(replacePage)) {
            StopReplace(replacePage, [] { mainWindow.Destroy(); });
            return false;
        }
        return true;
    };
    onMoved = RememberWindowPosition;
}

void ShowStatus(const std::wstring& text) {
    if (engine && mainWindow.IsLoaded())
        engine->SetStatusText(GetWindowHandle(mainWindow), text.empty() ? StatusText() : text);
}

WindowDefinition MainWindow::Definition() {
    WindowDefinition definition;
    definition.title = L"TarnelTXT分割器 V2.0";
    definition.place = {50, 50, 430, 305};
    definition.border = Border::None;
    // The skin engine finds the caption buttons it is to draw in these styles.
    definition.extraStyle = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_SYSMENU;
    definition.onCreated = OnMainWindowCreated;
    definition.onFilesDropped = OnFilesDropped;
    return definition;
}

void OnMainWindowCreated() {
    HWND h = GetWindowHandle(mainWindow);
    engine->Attach(h, {}, {}, Given(true), Given(true), Given(true), Given(true), Given(true));
    engine->SetMainMenuClickHandler(h, OnMainMenuClick);
    engine->SetHelpClickHandler(h, OnHelpClick);
    engine->SetStatusText(h, StatusText());

    LoadWindow(skinPage);
    LoadWindow(replacePage);
    LoadWindow(splitPage);

    struct IconFile {
        const unsigned char* bytes;
        size_t size;
    };
    struct PageTab {
        const wchar_t* name;
        Window& window;
        IconFile icons[3];  // drawn at 1x, 1.5x and 2x, as kArtworkDpis
    };
    const PageTab tabs[] = {
        {L"文本切割",
         splitPage,
         {{kSplitPageIcon, sizeof kSplitPageIcon},
          {kSplitPageIcon144, sizeof kSplitPageIcon144},
          {kSplitPageIcon192, sizeof kSplitPageIcon192}}},
        {L"文本替换",
         replacePage,
         {{kReplacePageIcon, sizeof kReplacePageIcon},
          {kReplacePageIcon144, sizeof kReplacePageIcon144},
          {kReplacePageIcon192, sizeof kReplacePageIcon192}}},
        {L"皮肤设置",
         skinPage,
         {{kSkinPageIcon, sizeof kSkinPageIcon},
          {kSkinPageIcon144, sizeof kSkinPageIcon144},
          {kSkinPageIcon192, sizeof kSkinPageIcon192}}},
    };
    // The tab icons drawn nearest the window's scale, so that the engine need not stretch them.
    const int32_t artworkDpi = NearestArtworkDpi(WindowDpi(h));
    size_t scale = 0;
    for (size_t i = 0; i < std::size(kArtworkDpis); ++i) {
        if (kArtworkDpis[i] == artworkDpi) scale = i;
    }
    for (const PageTab& tab : tabs) {
        const IconFile& icon = tab.icons[scale];
        engine->AddPage(h, tab.name, ByteBuffer(icon.bytes, static_cast<int64_t>(icon.size)),
                        Given(GetWindowHandle(tab.window)));
    }
    engine->SelectPage(h, L"文本切割");
    ApplyRememberedSettings();
}

void OnMainMenuClick() {
    const HWND h = GetWindowHandle(mainWindow);
    RECT anchor{};
    if (!MainMenuButtonScreenRect(h, &anchor)) {
        // No drawn button to drop from (the window is not skinned): the menu opens at the mouse.
        POINT cursor{};
        GetCursorPos(&cursor);
        anchor = {cursor.x, cursor.y, cursor.x, cursor.y};
    }
    const OwnedMenu menu = BuildMainMenu();
    RunMainMenuCommand(ShowPopupMenu(menu.Get(), h, anchor));
}

void OnHelpClick() { ShowMessageBox(HelpMessage(), BUTTONS_OK); }
