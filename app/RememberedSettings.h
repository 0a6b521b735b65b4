#pragma once
// What was remembered put back in place at start, and the main window's position noted when it moves.

// Once the main window and its pages are loaded: the piece size and the output folder in SplitPage,
// the skin picture (forgotten when it can no longer be read) or else the skin colour, and the window's
// position when it still lies on a monitor.
void ApplyRememberedSettings();

// The main window's top-left corner, after the user has moved it; not while it is maximised or
// minimised, so that the place it is restored to is the one kept.
void RememberWindowPosition();
