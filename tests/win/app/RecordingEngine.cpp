#include "tests/win/app/RecordingEngine.h"

#include "skin/Records.h"

namespace {

Optional<int32_t> AsInt(Optional<bool> flag) { return {flag.value ? 1 : 0, flag.given}; }

void Record(EngineCall call) { RecordingEngine::calls.push_back(std::move(call)); }

const SkinEngineOps kRecordingOps = {
    [](SkinEngine*) {
        Record({.operation = "Destroy"});
    },
    [](SkinEngine* self) { return self; },
    [](SkinEngine*, const ByteBuffer&) { return false; },
    [](SkinEngine*, const std::wstring& path) {
        Record({.operation = "SetPictureFromFile", .text = path});
        // As the engine does, a file that is not there is no picture.
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    },
    [](SkinEngine*, GpImage*, int32_t, int32_t) {},
    [](SkinEngine*, GpImage*) { return COLORREF{0}; },
    [](SkinEngine*, COLORREF colour) {
        Record({.operation = "SetSkinColor", .colour = colour});
        return true;
    },
    [](SkinEngine*, HWND hWnd, Optional<int32_t> bannerHeight, Optional<int32_t> statusHeight,
       Optional<bool> minimizeBox, Optional<bool> maximizeBox, Optional<bool> helpButton, Optional<bool> mainMenuButton,
       Optional<bool> sizeBox, Optional<int32_t> minWidth, Optional<int32_t> minHeight) {
        Record({.operation = "Attach",
                .hWnd = hWnd,
                .options = {bannerHeight, statusHeight, AsInt(minimizeBox), AsInt(maximizeBox), AsInt(helpButton),
                            AsInt(mainMenuButton), AsInt(sizeBox), minWidth, minHeight}});
        return true;
    },
    [](SkinEngine*, HWND hWnd, const std::wstring& text) {
        Record({.operation = "SetStatusText", .hWnd = hWnd, .text = text});
    },
    [](SkinEngine*, HWND hWnd, const std::wstring& name, const ByteBuffer& icon, Optional<HWND> page) {
        Record({.operation = "AddPage",
                .hWnd = hWnd,
                .text = name,
                .iconSize = icon.size(),
                .page = page.value,
                .pageGiven = page.given});
        return true;
    },
    [](SkinEngine*, HWND hWnd, const std::wstring& name) {
        Record({.operation = "SelectPage", .hWnd = hWnd, .text = name});
        return true;
    },
    [](SkinEngine*, SkinnedWindow&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::wstring&,
       Optional<HICON>) { return int32_t{0}; },
    [](SkinEngine*, HWND hWnd, ClickHandler routine) {
        Record({.operation = "SetHelpClickHandler", .hWnd = hWnd, .routine = routine});
    },
    [](SkinEngine*, HWND hWnd, ClickHandler routine) {
        Record({.operation = "SetMainMenuClickHandler", .hWnd = hWnd, .routine = routine});
    },
    [](SkinEngine*, HWND, Optional<int32_t>, Optional<int32_t>) { return true; },
};

}  // namespace

std::vector<EngineCall> RecordingEngine::calls;

RecordingEngine::RecordingEngine() : recording_(&kRecordingOps) { calls.clear(); }

RecordingEngine::~RecordingEngine() = default;
