#pragma once

#include "tools/replay/Options.h"

#include <string>
#include <string_view>
#include <vector>

namespace replay {

// The moments of a frame sequence: from, from + every, … up to until.
std::vector<app::Time> sequenceMoments(const Options& options);
// Where the sequence's frame of moment `at` goes: "DIR/02500.png", the
// whole milliseconds padded to the width of the last moment's so that the
// names sort as the moments do; a fraction is kept ("DIR/15.625.png").
std::string sequencePath(const Options& options, app::Time at);
// Whether a file name is one that sequencePath gives (or gave, unpadded).
bool isSequenceName(std::string_view name);

} // namespace replay
