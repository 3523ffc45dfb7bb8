#pragma once

#include "scene/Types.h"

namespace platform {

// What start-up asks the X server before SDL has a connection of its own:
// the screen's density (for the start-up work done while SDL connects) and
// a TrueColor visual (for SDL's window). Both are read on one connection,
// once a process, by whichever is asked for first; the other waits for it.
struct ScreenFacts {
    int pixelsPerInch = scene::kDefaultPixelsPerInch;
    unsigned long trueColorVisual = 0; // none
};

// The facts; the defaults when there is no display.
const ScreenFacts& screenFacts();

} // namespace platform
