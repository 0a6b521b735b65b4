#pragma once
// The application: the settings remembered for the user, the main window and its three pages, and what
// ties them together. Its construction is the program's start (the settings read) and its destruction
// the program's end (every window destroyed, a running split or replace stopped first by its page).
// The skin engine it draws with is given and outlives it.

#include "app/BatchWindow.h"
#include "app/ChapterWindow.h"
#include "app/CleanWindow.h"
#include "app/MainWindow.h"
#include "app/PageContext.h"
#include "app/ReplacePage.h"
#include "app/Settings.h"
#include "app/SkinPage.h"
#include "app/SplitPage.h"

class SettingsStore;
class SkinEngine;

class App : private PageContext {
public:
    // store: where the settings are kept; null keeps them for this run only.
    App(SkinEngine& engine, SettingsStore* store);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Shows the main window, framed and paged, with the remembered settings in place; false when it
    // could not be created.
    bool Start();
    // The file the command line names is chosen on the split page, or several files or a folder are
    // listed in the 批量处理 window (after Start, so that a message about them shows over the window).
    void OpenCommandLineFile(const wchar_t* commandLine);

    AppSettings& Settings() override { return settings_; }

    MainWindow mainWindow;
    SplitPage splitPage;
    ReplacePage replacePage;
    SkinPage skinPage;
    ChapterWindow chapterWindow;
    CleanWindow cleanWindow;
    BatchWindow batchWindow;

    // 章节目录 (the main menu, Ctrl+L): the window for the file on the split page.
    void OpenChapterList();
    // 导出EPUB…: the chapter list of the split page's file, then its book.
    void ExportBook();
    // 文本整理 (the main menu): the window for the file open on the replace page, if any.
    void OpenCleanWindow();

    // 批量处理 (the main menu, a drop of several files or a folder, the command line): the window, with
    // the paths added to its list.
    void OpenBatch(const std::vector<std::filesystem::path>& paths);

private:
    void RememberSettings() override;
    void ShowStatus(const std::wstring& text) override;
    SkinEngine& Engine() override { return engine_; }
    void OpenChatInvitation() override;
    std::shared_ptr<const HeadingRules> HeadingRulesFor(const std::filesystem::path& file) override;

    void OnMainWindowCreated();
    void OnMainMenuClick();
    // What was remembered put back in place: the piece size and the output folder in SplitPage, the skin
    // picture (forgotten when it can no longer be read) or else the skin colour, and the window's
    // position when it still lies on a monitor.
    void ApplyRememberedSettings();
    // The main window's top-left corner, after the user has moved it; not while it is maximised or
    // minimised, so that the place it is restored to is the one kept.
    void RememberWindowPosition();

    SkinEngine& engine_;
    SettingsStore* store_;
    AppSettings settings_;
};
