#pragma once
// The steps of a frame compose, in the order they run, and a hook that hears the end of each: the
// compose benchmark times them with it. No one else listens; without a listener a step costs a test of
// one pointer.

#include <cstdint>

enum class ComposeStep : int32_t {
    Surfaces,        // the layout, the window DC, the memory DCs and the two new bitmaps
    Background,      // the skin colour over the whole frame
    Picture,         // the skin picture and its two fades
    Gloss,           // the gloss stretched over the banner
    StatusStrip,     // the strip and the grip
    Panel,           // the client panel's fill and outline
    Border,          // the eight border pieces
    BackBuffer,      // the copy of the background into the back buffer
    Icon,            // the caption icon
    Title,           // the title and its halo
    CaptionButtons,  // every caption button's face
    PageTabs,        // every page tab's frame, icon and caption
    StatusText,      // the status element's text
    Region,          // the rounded window region
    Count
};

using ComposeStepListener = void (*)(ComposeStep finished);

// Sets the listener (null: none) and returns the one it replaces.
ComposeStepListener ListenToComposeSteps(ComposeStepListener listener);
