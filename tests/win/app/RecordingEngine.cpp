/*
 * Stands in for the skin engine in tests by appending one EngineCall for each recorded call to the
 * static `RecordingEngine::calls` list, so tests can check what was attached, added, selected and
 * set, and in what order. Picture drawing and sampling, `AddElement` and `SetMinTrackSize` record
 * nothing and return fixed values. Constructing a RecordingEngine empties the list, and the list
 * is shared by every instance.
 */
#include "tests/win/app/RecordingEngine.h"


namespace {

// Keeps whether a value was given apart from the value itself: absent gives {0, not given}, false
// gives {0, given}, true gives {1, given}. A recorded 0 can therefore be told from an option never
// set.
Optional<int32_t> AsInt(const std::optional<bool>& flag) { return {flag.value_or(false) ? 1 : 0, flag.has_value()}; }

Optional<int32_t> AsInt(const std::optional<int32_t>& figure) { return {figure.value_or(0), figure.has_value()}; }

// All recordings go to one static list, so calls made through any engine object land in the same
// place.
void Record(EngineCall call) { RecordingEngine::calls.push_back(std::move(call)); }

}  // namespace

bool RecordingSkinEngine::SetPictureFromBytes(const ByteBuffer&) { return false; }

bool RecordingSkinEngine::SetPictureFromFile(const std::wstring& path) {
    // The path is recorded even when no file exists, so a test can see which picture was asked
    // for.
    Record({.operation = "SetPictureFromFile", .text = path});
    // As the engine does, a file that is not there is no picture.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RecordingSkinEngine::SetPicture(GpImage*, int32_t, int32_t) {}

COLORREF RecordingSkinEngine::SamplePictureColor(GpImage*) { return 0; }

bool RecordingSkinEngine::SetSkinColor(COLORREF colour) {
    Record({.operation = "SetSkinColor", .colour = colour});
    return true;
}

bool RecordingSkinEngine::Attach(HWND hWnd, const AttachOptions& options) {
    // Options are flattened in a fixed order, from banner height to minimum height, which is the
    // order tests read them in.
    Record({.operation = "Attach",
            .hWnd = hWnd,
            .options = {AsInt(options.bannerHeight), AsInt(options.statusHeight), AsInt(options.minimizeBox),
                        AsInt(options.maximizeBox), AsInt(options.helpButton), AsInt(options.mainMenuButton),
                        AsInt(options.sizeBox), AsInt(options.minWidth), AsInt(options.minHeight)}});
    return true;
}

void RecordingSkinEngine::SetStatusText(HWND hWnd, const std::wstring& text) {
    Record({.operation = "SetStatusText", .hWnd = hWnd, .text = text});
}

bool RecordingSkinEngine::AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& icon, Optional<HWND> page) {
    // Only the icon's byte count is kept, which is enough to tell whether an icon was passed.
    Record({.operation = "AddPage",
            .hWnd = hWnd,
            .text = name,
            .iconSize = icon.size(),
            .page = page.value,
            .pageGiven = page.given});
    return true;
}

bool RecordingSkinEngine::SelectPage(HWND hWnd, const std::wstring& name) {
    Record({.operation = "SelectPage", .hWnd = hWnd, .text = name});
    return true;
}

int32_t RecordingSkinEngine::AddElement(SkinnedWindow&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                        const std::wstring&, Optional<HICON>) {
    return 0;
}

void RecordingSkinEngine::SetHelpClickHandler(HWND hWnd, ClickHandler routine) {
    Record({.operation = "SetHelpClickHandler", .hWnd = hWnd, .routine = routine});
}

void RecordingSkinEngine::SetMainMenuClickHandler(HWND hWnd, ClickHandler routine) {
    Record({.operation = "SetMainMenuClickHandler", .hWnd = hWnd, .routine = routine});
}

bool RecordingSkinEngine::SetMinTrackSize(HWND, Optional<int32_t>, Optional<int32_t>) { return true; }

std::vector<EngineCall> RecordingEngine::calls;

// Clearing on construction gives each fixture an empty record of calls.
RecordingEngine::RecordingEngine() { calls.clear(); }

RecordingEngine::~RecordingEngine() = default;
