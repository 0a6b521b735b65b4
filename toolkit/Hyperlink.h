#pragma once
// A link: its caption in one line, centred both ways, blue, violet under the mouse and red once
// visited. A click (or Enter or Space when it has the focus) opens its target with the system's
// handler, through the dialog seam; no program code runs.

#include "toolkit/Control.h"
#include "toolkit/HoverTracker.h"
#include "toolkit/MessageTarget.h"

class Hyperlink : public Control, private MessageTarget {
public:
    static constexpr COLORREF kNormalColor = 0xFF0000;
    static constexpr COLORREF kHoverColor = 0xFF0090;
    static constexpr COLORREF kVisitedColor = 0x0000FF;

    ControlKind Kind() const override { return ControlKind::Hyperlink; }
    std::wstring Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    std::wstring Target() const { return target_; }
    void SetTarget(const std::wstring& target) { target_ = target; }
    bool Visited() const { return visited_; }
    bool Hovered() const { return hover_.Hovering(); }
    // The colour the caption is drawn in now.
    COLORREF CurrentColor() const;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void Release() override;

private:
    bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Open();
    void Paint(HDC dc);

    std::wstring caption_;
    std::wstring target_;
    COLORREF background_ = 0;
    bool visited_ = false;
    HoverTracker hover_;
};
