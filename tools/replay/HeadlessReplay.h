#pragma once

#include "tools/replay/Options.h"

#include <cstdio>

namespace replay {

// Plays the story on a virtual clock without a window, through the same
// form, handlers, scheduler, loop and renderer as the program: prints the
// trace to `out` and writes the frames and the GIF the options ask for.
// Throws (scene::Error, std::runtime_error) when something cannot be done;
// files already written are the caller's to remove.
void playHeadless(const Options& options, std::FILE* out);

} // namespace replay
