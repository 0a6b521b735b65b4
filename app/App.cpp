/*
 * Builds the application object that owns the main window, its three pages and the chapter, clean
 * and batch tool windows, and the constructor wires their callbacks together. Creating the main
 * window triggers OnMainWindowCreated, which skins it, loads the three pages, adds them as tabs
 * with icons picked for the window's DPI, and then puts the remembered settings back. The settings
 * live in settings_ and are written to the store, when there is one, each time a remembered choice
 * changes, including every move of the window. A close request is refused while a job runs: that
 * job is asked to stop, and its completion callback destroys the main window.
 */
#include "app/App.h"

#include "app/SplitInputs.h"

#include "app/Banner.h"
#include "app/IncomingFiles.h"
#include "app/MainMenu.h"
#include "app/SplitInputs.h"
#include "resources/embedded/EmbeddedData.h"
#include "runtime/WideText.h"
#include "runtime/DisplayDpiWin32.h"
#include "runtime/DisplayScale.h"
#include "skin/SkinEngine.h"
#include "toolkit/Dialogs.h"
#include "toolkit/SettingsStore.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Where the window goes for a remembered position: the monitor that the window placed there would
// overlap, and on it moved wholly into the work area where it fits. None when no monitor shows any of
// it (the monitor it was on is gone).
std::optional<POINT> VisiblePosition(HWND h, POINT position) {
    // The window's current size is kept and only its corner moves, so the rectangle tested is the
    // window as it would stand at the remembered point.
    RECT window{};
    GetWindowRect(h, &window);
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    const RECT placed{position.x, position.y, position.x + width, position.y + height};
    // MONITOR_DEFAULTTONULL makes a rectangle that lies off every monitor yield null instead of
    // the nearest monitor, and that null is what leaves the window where it was created.
    const HMONITOR monitor = MonitorFromRect(&placed, MONITOR_DEFAULTTONULL);
    if (!monitor) return std::nullopt;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return std::nullopt;
    const RECT& work = info.rcWork;
    // Each axis is clamped: min keeps the right or bottom edge inside the work area, then max wins
    // for a window wider or taller than it, pinning its left or top edge. E.g. work area 0..1920,
    // width 800, x 1500: min(1500, 1120) = 1120, max(0, 1120) = 1120.
    return POINT{std::max(work.left, std::min(position.x, work.right - width)),
                 std::max(work.top, std::min(position.y, work.bottom - height))};
}

}  // namespace

// Every page and tool window gets this object as its PageContext. The store is read once here,
// before any window exists, so ApplyRememberedSettings later finds settings_ filled; with a null
// store settings_ keeps its defaults.
App::App(SkinEngine& engine, SettingsStore* store)
    : splitPage(*this), replacePage(*this), skinPage(*this), chapterWindow(*this), cleanWindow(*this), batchWindow(*this), engine_(engine), store_(store) {
    if (store_) settings_ = ReadSettings(*store_);
    // Esc stops a running split or replace.
    mainWindow.onEscape = [this] {
        splitPage.StopSplit();
        replacePage.StopReplace();
    };
    // What is written stays whole: a split ends after its current piece and tells what it wrote, a
    // replace stops with the file as it was; only then does the window close.
    mainWindow.onCloseRequest = [this] {
        // Returning false keeps the window open, and the callback given to Stop destroys it once
        // the job has ended, so the close is put off rather than lost. The jobs are checked in
        // this order, and the first one found running gets the deferred destroy.
        if (batchWindow.Busy()) {
            batchWindow.Stop([this] { mainWindow.Destroy(); });
            return false;
        }
        if (chapterWindow.Busy()) {
            chapterWindow.Stop([this] { mainWindow.Destroy(); });
            return false;
        }
        if (cleanWindow.Busy()) {
            cleanWindow.Stop([this] { mainWindow.Destroy(); });
            return false;
        }
        if (splitPage.SplitRunning()) {
            splitPage.StopSplit([this] { mainWindow.Destroy(); });
            return false;
        }
        if (replacePage.ReplaceRunning()) {
            replacePage.StopReplace([this] { mainWindow.Destroy(); });
            return false;
        }
        // Nothing is running, so true lets the close go ahead at once.
        return true;
    };
    // Each move of the window writes the settings, through RememberWindowPosition.
    mainWindow.onMoved = [this] { RememberWindowPosition(); };
    mainWindow.onCreated = [this] { OnMainWindowCreated(); };
    mainWindow.onFilesDropped = [this](const std::vector<std::wstring>& paths) {
        // OnFilesDropped routes the drop, using the three pages and a callback that sends several
        // paths to the batch window.
        OnFilesDropped({splitPage, replacePage, skinPage, [this](const auto& batch) { OpenBatch(batch); }}, paths);
    };
    // The batch takes the split page's size and the replace page's texts as they stand when it starts.
    batchWindow.pieceSizeText = [this] { return splitPage.分割长度编辑框.Text(); };
    batchWindow.replaceRequest = [this] {
        // previousVersion here is only a default; MakeOperation replaces it with the choice held
        // in the settings.
        return ReplaceRequest{.path = {},
                              .find = Utf16(replacePage.编辑框1.Text()),
                              .with = Utf16(replacePage.编辑框2.Text()),
                              .deleteBlankLines = replacePage.选择框1.Checked(),
                              .previousVersion = PreviousVersion::Recycled,
                              .encoding = std::nullopt};
    };
    mainWindow.onMainMenuClick = [this] { OnMainMenuClick(); };
    mainWindow.onHelpClick = [] { ShowMessageBox(HelpMessage(), BUTTONS_OK); };
    mainWindow.onChapterListKey = [this] { OpenChapterList(); };
}

App::~App() {
    // The pages first: a job still running is stopped and waited for by its page, before the windows go.
    for (Window* window : std::initializer_list<Window*>{&batchWindow, &chapterWindow, &cleanWindow, &splitPage, &replacePage, &skinPage, &mainWindow})
        window->Destroy();
}

// Only loads the main window; the rest of the setup runs later from its onCreated callback,
// OnMainWindowCreated.
bool App::Start() { return LoadWindow(mainWindow); }

// The leading :: reaches the free function of the same name rather than this member.
void App::OpenCommandLineFile(const wchar_t* commandLine) {
    ::OpenCommandLineFile(splitPage, commandLine, [this](const auto& paths) { OpenBatch(paths); });
}

void App::RememberSettings() {
    // With a null store nothing is written, and the settings last only for this run in settings_.
    if (store_) WriteSettings(*store_, settings_);
}

void App::ShowStatus(const std::wstring& text) {
    // Before the main window is loaded there is no handle to put text on, so the call is dropped.
    // An empty text puts back the default StatusText().
    if (mainWindow.IsLoaded()) engine_.SetStatusText(GetWindowHandle(mainWindow), text.empty() ? StatusText() : text);
}

// The invitation is loaded into the skin page's browser control 超文本浏览框1.
void App::OpenChatInvitation() { NavigateBrowser(skinPage.超文本浏览框1, kChatInvitationAddress); }

void App::OnMainWindowCreated() {
    HWND h = GetWindowHandle(mainWindow);
    // The main window is skinned with all its frame buttons before the pages are loaded and added
    // as tabs.
    engine_.Attach(
        h, {.minimizeBox = true, .maximizeBox = true, .helpButton = true, .mainMenuButton = true, .sizeBox = true});
    engine_.SetMainMenuClickHandler(h, MainWindow::MainMenuClicked);
    engine_.SetHelpClickHandler(h, MainWindow::HelpClicked);
    engine_.SetStatusText(h, StatusText());

    // The three pages are loaded first because AddPage below takes their window handles.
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
    // scale picks the column of each tab's icons. It stays 0 (the 1x icons) when the nearest
    // artwork DPI is not found in kArtworkDpis; a match at the second entry gives 1, the …144
    // icons.
    size_t scale = 0;
    for (size_t i = 0; i < std::size(kArtworkDpis); ++i) {
        if (kArtworkDpis[i] == artworkDpi) scale = i;
    }
    for (const PageTab& tab : tabs) {
        const IconFile& icon = tab.icons[scale];
        engine_.AddPage(h, tab.name, ByteBuffer(icon.bytes, static_cast<int64_t>(icon.size)),
                        Given(GetWindowHandle(tab.window)));
    }
    // The split page is shown first, chosen by its tab name.
    engine_.SelectPage(h, L"文本切割");
    // This runs last, once the pages exist, because it writes into their controls and may move the
    // window.
    ApplyRememberedSettings();
}

void App::OnMainMenuClick() {
    const HWND h = GetWindowHandle(mainWindow);
    RECT anchor{};
    if (!MainMenuButtonScreenRect(h, &anchor)) {
        // No drawn button to drop from (the window is not skinned): the menu opens at the mouse.
        POINT cursor{};
        GetCursorPos(&cursor);
        // A zero-size rectangle at the cursor, so the menu drops from that point.
        anchor = {cursor.x, cursor.y, cursor.x, cursor.y};
    }
    // The menu is built from the current settings_ on each click, and OwnedMenu releases it when
    // this method returns.
    const OwnedMenu menu = BuildMainMenu(settings_);
    const UINT command = ShowPopupMenu(menu.Get(), h, anchor);
    // Four commands open windows. Any other command goes to RunMainMenuCommand, and when that
    // returns true the settings are saved and the unit caption 透明标签4 follows settings_.split.unit.
    if (command == MENU_CHAPTER_LIST) OpenChapterList();
    else if (command == MENU_EXPORT_EPUB) ExportBook();
    else if (command == MENU_CLEAN_TEXT) OpenCleanWindow();
    else if (command == MENU_BATCH) OpenBatch({});
    else if (RunMainMenuCommand(command, settings_)) {
        RememberSettings();
        splitPage.透明标签4.SetCaption(PieceSizeUnitText(settings_.split.unit));
    }
}

void App::OpenChapterList() {
    // The path is read straight from the split page's edit box; an empty box shows a message and
    // opens nothing.
    const std::wstring path = splitPage.打开路径编辑框.Text();
    if (path.empty()) {
        ShowMessageBox(L"请先在“文本切割”页选择要查看章节的文本。", BUTTONS_OK);
        return;
    }
    chapterWindow.Open(std::filesystem::path(path), GetWindowHandle(mainWindow));
}

void App::OpenCleanWindow() {
    // replacePage.openedPath is passed as it stands, with no empty check as the chapter list has.
    cleanWindow.Open(std::filesystem::path(replacePage.openedPath), GetWindowHandle(mainWindow));
}

void App::OpenBatch(const std::vector<std::filesystem::path>& paths) {
    // An empty list, as the main menu passes, only brings the window up.
    batchWindow.Open(paths, GetWindowHandle(mainWindow));
}

void App::ExportBook() {
    const std::wstring path = splitPage.打开路径编辑框.Text();
    if (path.empty()) {
        ShowMessageBox(L"请先在“文本切割”页选择要导出为EPUB的文本。", BUTTONS_OK);
        return;
    }
    // Same empty check as the chapter list; the chapter window then goes on to the book export.
    chapterWindow.OpenToExportBook(std::filesystem::path(path), GetWindowHandle(mainWindow));
}

std::shared_ptr<const HeadingRules> App::HeadingRulesFor(const std::filesystem::path& file) {
    // The heading rules are held by chapterWindow; BatchWindow asks for them here with an empty
    // path.
    return chapterWindow.RulesFor(file);
}

void App::ApplyRememberedSettings() {
    AppSettings& settings = settings_;
    splitPage.分割长度编辑框.SetText(settings.pieceSizeKb);
    splitPage.透明标签4.SetCaption(PieceSizeUnitText(settings.split.unit));
    splitPage.保存路径编辑框.SetText(settings.outputFolder);

    bool pictureShown = false;
    // A picture that fails to load is dropped from the settings and saved at once, so later starts
    // do not try it again.
    if (!settings.skinPicture.empty()) {
        pictureShown = engine_.SetPictureFromFile(settings.skinPicture);
        if (!pictureShown) {
            settings.skinPicture = std::wstring();
            RememberSettings();
        }
    }
    // The colour picker always shows the saved colour, but the skin takes the colour only when no
    // picture was shown, so a picture wins over a colour.
    if (settings.skinColor) {
        skinPage.颜色选择器1.SetColor(*settings.skinColor);
        if (!pictureShown) engine_.SetSkinColor(*settings.skinColor);
    }

    const HWND h = GetWindowHandle(mainWindow);
    if (settings.windowPosition) {
        // When the saved spot lies on no monitor, the window stays where it was created.
        // SWP_NOSIZE keeps its size and SWP_NOZORDER keeps its stacking.
        if (const std::optional<POINT> position = VisiblePosition(h, *settings.windowPosition))
            SetWindowPos(h, nullptr, position->x, position->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void App::RememberWindowPosition() {
    const HWND h = GetWindowHandle(mainWindow);
    // A maximised or minimised window's rectangle is not its normal place, so it is not kept. A
    // null handle means the window does not exist yet.
    if (!h || IsZoomed(h) || IsIconic(h)) return;
    RECT window{};
    GetWindowRect(h, &window);
    settings_.windowPosition = POINT{window.left, window.top};
    RememberSettings();
}
