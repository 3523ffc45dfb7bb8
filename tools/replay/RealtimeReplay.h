#pragma once

#include "tools/replay/Options.h"

#include <cstdio>

namespace replay {

// Plays the story in the program's own window on the real clock, through
// the program's own main sequence, and prints the trace with the moments
// at which the ticks were really handled. Returns the program's exit code.
int playRealtime(const Options& options, const char* executable, std::FILE* out);

} // namespace replay
