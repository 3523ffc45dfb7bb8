#pragma once

#include "tools/replay/Options.h"

namespace replay {

// The checks of a whole command line, each throwing UsageError.

// Flags that only make sense together, or not at all together.
void checkCombination(const Options& o);
// What depends on --until, checked once it is known.
void checkAgainstUntil(const Options& o);
// Two outputs naming one file would overwrite each other; two going to
// standard output would be mixed up. The sequence's files count only
// `withSequence`, once its end is known.
void checkDistinctOutputs(const Options& o, bool withSequence);

} // namespace replay
