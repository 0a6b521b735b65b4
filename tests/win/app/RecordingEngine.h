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
    std::vector<Optional<int32_t>> options{};  // Attach: its nine options in declaration order, flags as 0 or 1
    ClickHandler routine = nullptr;            // the click handler setters
};

// Records every call in RecordingEngine::calls.
class RecordingSkinEngine : public SkinEngine {
public:
    bool SetPictureFromBytes(const ByteBuffer& data) override;
    bool SetPictureFromFile(const std::wstring& path) override;
    void SetPicture(GpImage* image, int32_t width, int32_t height) override;
    COLORREF SamplePictureColor(GpImage* image) override;
    bool SetSkinColor(COLORREF colour) override;
    bool Attach(HWND hWnd, const AttachOptions& options = {}) override;
    void SetStatusText(HWND hWnd, const std::wstring& text) override;
    bool AddPage(HWND hWnd, const std::wstring& name, const ByteBuffer& iconData, Optional<HWND> hWndPage = {}) override;
    bool SelectPage(HWND hWnd, const std::wstring& name) override;
    int32_t AddElement(SkinnedWindow& record, int32_t nGroup, int32_t nKind, int32_t nLeft, int32_t nTop,
                       int32_t nWidth, int32_t nHeight, const std::wstring& text, Optional<HICON> hIcon = {}) override;
    void SetHelpClickHandler(HWND hWnd, ClickHandler routine) override;
    void SetMainMenuClickHandler(HWND hWnd, ClickHandler routine) override;
    bool SetMinTrackSize(HWND hWnd, Optional<int32_t> minWidth = {}, Optional<int32_t> minHeight = {}) override;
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
    RecordingSkinEngine recording_;
};
