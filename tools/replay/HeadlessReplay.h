#pragma once

#include "tools/replay/Options.h"
#include "tools/replay/OutputFiles.h"

#include <cstdio>

namespace replay {

// Plays the story on a virtual clock without a window, through the same
// form, handlers, scheduler, loop and renderer as the program: prints the
// trace to `out` and writes the frames, the frame sequence, the GIF and the
// video the options ask for through `outputs` (the caller commits them).
// Shows progress on stderr when it belongs there. Throws (scene::Error,
// std::runtime_error, Interrupted) when something cannot be done.
void playHeadless(const Options& options, std::FILE* out, OutputFiles& outputs);

} // namespace replay
