#pragma once
// What every control has: its name and place from the table, its native window (if it has one) and
// the notifications its window routes to it. Properties of a control are read and written
// synchronously once its window is loaded; a text read is a fresh copy.

#include "toolkit/ControlKind.h"
#include "toolkit/WindowDefinition.h"

#include <windows.h>

class Window;

// Where a control is created: its native parent, the offset of the group box it sits in (a 96-DPI
// figure, like the row's place), its id, and the DPI its window is laid out for.
struct CreationSite {
    Window* owner = nullptr;
    HWND parent = nullptr;
    POINT origin{};
    int id = 0;
    int dpi = 96;
};

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    virtual ControlKind Kind() const = 0;
    const std::wstring& Name() const { return name_; }
    // As in the table: relative to the window or to the group box the control sits in, at 96 DPI.
    const Place& Placement() const { return place_; }
    // Where the native control lies in its window at a DPI: the group box's offset and the row's
    // place, each figure scaled.
    Place ScaledPlacement(int dpi) const;
    // The group box the control sits in; null when it sits in the window itself.
    const Control* Box() const { return box_; }
    // The native window; null before loading, after destruction, and for the windowless kinds
    // (timer, common dialog, browser box).
    HWND Handle() const { return hWnd_; }
    Window* Owner() const { return owner_; }

    // Moves the control to a new place, given at 96 DPI like the row's (for a window that lays its
    // controls out as it is sized).
    void MoveTo(const Place& place);

    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

protected:
    friend class Window;

    // Creates the native control from its row. Windowless kinds only take their properties.
    virtual void Create(const ControlRow& row, const CreationSite& site) = 0;
    // The window is being destroyed: the native control is gone, release what the control made.
    virtual void Release() {}
    // The window is laid out for another DPI: the control moves to its scaled place and takes the
    // GUI font of that DPI. Kinds with fonts or sizes of their own add theirs.
    virtual void ApplyDpi(int dpi);
    // The native control has been moved or sized.
    virtual void OnMoved() {}

    // Notifications the owner window routes to the control that sent them.
    virtual void OnCommand(WORD /*code*/) {}
    virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual void OnMeasureItem(MEASUREITEMSTRUCT& /*item*/) {}
    // A brush for the background, with the DC's colours set; null: the system's default.
    virtual HBRUSH OnControlColor(HDC /*dc*/) { return nullptr; }
    virtual void OnTimer() {}
    // A WM_NOTIFY from the native control: true when answered, with the answer in result.
    virtual bool OnNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }

    // Helpers for Create: record the row's name and place, make the native window with the
    // window's default font.
    void TakeRow(const ControlRow& row, const CreationSite& site);
    HWND CreateNative(const wchar_t* className, const ControlRow& row, const CreationSite& site, DWORD style,
                      DWORD exStyle, void* createParam = nullptr);

    HWND hWnd_ = nullptr;

private:
    std::wstring name_;
    Place place_;
    POINT origin_{};
    const Control* box_ = nullptr;
    Window* owner_ = nullptr;
};
