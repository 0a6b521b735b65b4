#pragma once
// A window definition is data: the window's own look and a table of its controls, one row each.
// A page's code names its controls by the same names as its table, so the two read alike.

#include <string>

#include <windows.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Control;

// Position and size in pixels. A control's place is relative to its parent: the window's client
// area, or the group box it sits in.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct FontSpec {
    FontSpec() = default;
    FontSpec(std::wstring faceName, int pixelHeight, int fontWeight = FW_NORMAL)
        : face(std::move(faceName)), height(pixelHeight), weight(fontWeight) {}

    std::wstring face;   // empty: the system's default GUI font
    int height = 0;  // LOGFONT height: -37 is a character height of 37 pixels
    int weight = FW_NORMAL;
};

enum class Align { Left, Center, Right };

// One control of a window. Each kind reads the fields that concern it and ignores the rest.
struct ControlRow {
    Control* control = nullptr;  // the page's member that becomes this control; its type is the kind
    std::wstring name{};
    Control* parent = nullptr;  // a group box; null: the window itself
    Place place{};
    std::wstring text{};  // caption or initial text
    COLORREF textColor = 0x000000;
    std::optional<COLORREF> backColor{};  // none: the window's background shows
    FontSpec font{};
    Align align = Align::Left;
    bool wordWrap = false;
    bool multiline = false;  // edit boxes: keeps line breaks (a working buffer of a whole text)
    DWORD exStyle = 0;       // extra extended styles, such as a client edge
    UINT interval = 0;       // timers, in milliseconds
    std::wstring target{};       // hyperlinks: what a click opens
    std::wstring filter{};       // common dialogs: "name|pattern|name|pattern"
};

enum class Border {
    None,   // no caption and no frame: something else (the skin engine) draws them
    Fixed,  // a thin frame that the user cannot drag
};

struct WindowDefinition {
    std::wstring title{};
    Place place{};  // screen position of the top-left corner, window size
    Border border = Border::Fixed;
    std::optional<COLORREF> background{};  // none: the system's button-face colour
    DWORD extraStyle = 0;                  // such as WS_MINIMIZEBOX, for whoever draws the caption
    bool visible = true;                   // shown once the creation handler has run
    std::function<void()> onCreated{};     // runs before LoadWindow returns
    // Set: files and folders can be dropped anywhere on the window. Gets every path dropped, in the
    // order given.
    std::function<void(const std::vector<std::wstring>& paths)> onFilesDropped{};
    // Keys that give a command wherever the focus is in the window (Ctrl+L), and what each does.
    std::vector<ACCEL> accelerators{};
    std::function<void(WORD command)> onAccelerator{};
    std::vector<ControlRow> controls{};  // in creation order, which is also the Tab order
};
