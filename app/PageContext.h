#pragma once
// What a page reaches beyond its own controls: the settings remembered for the user, the status strip,
// the skin engine and the chat invitation. The application gives it to every page; a test gives its own.
// The dialogs go through the toolkit's dialog seam.

#include "app/Settings.h"

#include "runtime/HeadingRules.h"

#include <filesystem>
#include <memory>
#include <string>

class SkinEngine;

class PageContext {
public:
    // What is remembered between runs, as read at start and changed since.
    virtual AppSettings& Settings() = 0;
    // Writes the settings to where they are kept, when anywhere. Called whenever a remembered choice
    // changes.
    virtual void RememberSettings() = 0;
    // Shows text in the main window's status strip; empty text puts back the usual text.
    virtual void ShowStatus(const std::wstring& text) = 0;
    // The skin engine the frame is drawn with.
    virtual SkinEngine& Engine() = 0;
    // A press on an advert label: the chat invitation is loaded.
    virtual void OpenChatInvitation() = 0;
    // What counts as a chapter heading in file: the user's heading styles, and the lines unticked in
    // the 章节目录 window when it shows that file as it still is. Never null.
    virtual std::shared_ptr<const HeadingRules> HeadingRulesFor(const std::filesystem::path& file) = 0;

protected:
    ~PageContext() = default;
};
