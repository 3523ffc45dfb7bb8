#pragma once

#include "scene/Types.h"

namespace platform::x11 {

// What start-up asks the X server before there is a window, and so before
// SDL lends its own connection: the screen's density (the story is laid out
// at it before the window is made) and a TrueColor visual (for SDL's
// window). Both are read on one connection of the program's own, once a
// process, by whichever is asked for first.
struct ScreenFacts {
    int pixelsPerInch = scene::kDefaultPixelsPerInch;
    unsigned long trueColorVisual = 0; // none
};

// The facts; the defaults when there is no display.
const ScreenFacts& screenFacts();

} // namespace platform::x11
