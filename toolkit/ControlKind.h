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
};
