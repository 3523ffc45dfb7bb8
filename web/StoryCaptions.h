#pragma once

#include "platform/web/BakedText.h"
#include "scene/TextEngine.h"

#include <vector>

namespace web {

// Every line of text the story asks its text engine for at each of the
// given pixel densities, answered by `engine`: played headless to past its
// end, with every label's caption rendered as the program does before its
// window shows. A line asked for at several densities is there once.
std::vector<platform::BakedLine> storyCaptions(scene::TextEngine& engine, const std::vector<int>& densities = {96});

} // namespace web
