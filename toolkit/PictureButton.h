#pragma once
// A push button whose face is a picture of its caption, drawn here, with hover, pressed and focus
// looks. Mouse clicks, Space, Enter (when it has the focus) and BM_CLICK all raise onClick.

#include "toolkit/Control.h"
#include "toolkit/HoverTracker.h"
#include "toolkit/MessageTarget.h"

#include <functional>

class PictureButton : public Control, private MessageTarget {
public:
    ControlKind Kind() const override { return ControlKind::PictureButton; }
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);
    bool Hovered() const { return hover_.Hovering(); }

    std::function<void()> onClick;

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    void Release() override { hover_.Reset(); }
    void OnCommand(WORD code) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    HoverTracker hover_;
};
