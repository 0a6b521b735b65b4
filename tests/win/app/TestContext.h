#pragma once
// A page context for tests of a page alone: its own settings (nothing is written anywhere), a count of
// the times they were to be remembered, the status texts shown, the recording skin engine and the chat
// invitations asked for.

#include "app/PageContext.h"
#include "tests/win/app/RecordingEngine.h"

#include <string>
#include <vector>

class TestContext : public PageContext {
public:
    AppSettings settings;
    int remembered = 0;
    std::vector<std::wstring> statuses;
    int chatInvitations = 0;
    RecordingEngine recording;

    AppSettings& Settings() override { return settings; }
    void RememberSettings() override { ++remembered; }
    void ShowStatus(const std::wstring& text) override { statuses.push_back(text); }
    SkinEngine& Engine() override { return recording.Engine(); }
    void OpenChatInvitation() override { ++chatInvitations; }
    std::shared_ptr<const HeadingRules> HeadingRulesFor(const std::filesystem::path&) override {
        return std::make_shared<HeadingRules>();
    }
};
