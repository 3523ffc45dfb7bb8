#pragma once

#include "app/MainSequence.h"

namespace program {

// The story of Form1 in a window on X11, with its text engine and its
// embedded resources: what prechod runs, and what the replay tool's real-time
// mode and the lateness measurement run too.
app::Program x11Program();

} // namespace program
