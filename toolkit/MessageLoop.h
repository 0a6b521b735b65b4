#pragma once
// The program's message loop. Tab and Shift+Tab move between the controls of a loaded window; the
// page keys (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown, Ctrl+PageUp) are sent to the top window as
// WM_KEYDOWN, for whatever hosts its pages.

// Dispatches messages until the quit message, which the toolkit posts when the last loaded window
// has been destroyed. Returns the quit message's exit code.
int RunMessageLoop();

// How many loaded windows exist now.
int LoadedWindowCount();
