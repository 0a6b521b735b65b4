#pragma once
// A frame with a caption around other controls. Controls placed in it are native siblings of it,
// offset by its position, so their notifications reach the window directly.

#include "toolkit/Control.h"
#include "toolkit/MessageTarget.h"

class GroupBox : public Control, private MessageTarget {
public:
    ControlKind Kind() const override { return ControlKind::GroupBox; }
    std::wstring Caption() const;
    void SetCaption(const std::wstring& caption);

protected:
    void Create(const ControlRow& row, const CreationSite& site) override;
    HBRUSH OnControlColor(HDC dc) override;

private:
    bool HandleMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
