#pragma once

#include "tools/replay/Options.h"
#include "tools/replay/OutputFiles.h"
#include "tools/replay/Progress.h"

#include <cstdio>
#include <vector>

namespace replay {

// Plays the story on a virtual clock without a window, through the same
// form, handlers, scheduler, loop and renderer as the program: prints the
// trace to `out` and writes the frames, the frame sequence, the GIF, the
// WebP and the video the options ask for through `outputs` (the caller
// commits them).
// Shows progress on stderr when it belongs there. Throws (UsageError when
// --scale makes the pictures too large, base::Error, std::runtime_error,
// Interrupted) when something cannot be done.
// How long the whole story lasts at the options' density: "Happy End"
// shows, then stays a while (34 000 ms at 96 dpi). Found by playing on the
// nominal clock; throws std::runtime_error if it never shows.
inline constexpr app::Duration afterHappyEnd = app::milliseconds(180);
app::Time storyEnd(const Options& options);

// Returns what it wrote to files (their sizes left to the caller).
std::vector<WrittenOutput> playHeadless(const Options& options, std::FILE* out, OutputFiles& outputs);

} // namespace replay
