#pragma once
// A skin engine whose operations only record how they were called.

#include "skin/SkinEngine.h"

#include <string>
#include <vector>

struct EngineCall {
    std::string operation;
    HWND hWnd = nullptr;
    std::wstring text{};                           // status text, page name, picture path
    int64_t iconSize = 0;                      // AddPage
    HWND page = nullptr;                       // AddPage
    bool pageGiven = false;                    // AddPage
    COLORREF colour = 0;                       // SetSkinColor
    std::vector<Optional<int32_t>> options{};  // Attach: its nine optional arguments, flags as 0 or 1
    ClickHandler routine = nullptr;            // the click handler setters
};

class RecordingEngine {
public:
    RecordingEngine();
    ~RecordingEngine();
    RecordingEngine(const RecordingEngine&) = delete;
    RecordingEngine& operator=(const RecordingEngine&) = delete;

    SkinEngine& Engine() { return recording_; }

    // The calls of every recording engine since the last one was made.
    static std::vector<EngineCall> calls;

private:
    SkinEngine recording_;
};
