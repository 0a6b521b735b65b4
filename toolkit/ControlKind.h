#pragma once
// The kinds of control a window definition can hold.

enum class ControlKind {
    GroupBox,
    Label,
    TransparentLabel,
    EditBox,
    PictureButton,
    CheckBox,
    ColorPicker,
    Timer,
    Hyperlink,
    CommonDialog,
    BrowserBox,
    ListView,
};

// The timer, the common dialog and the browser box have no native window of their own.
constexpr bool HasNativeWindow(ControlKind kind) {
    return kind != ControlKind::Timer && kind != ControlKind::CommonDialog && kind != ControlKind::BrowserBox;
}
