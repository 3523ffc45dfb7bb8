#pragma once

#include "scene/TextEngine.h"
#include "scene/Types.h"
#include "text/baked/BakedText.h"

#include <vector>

namespace story {

// Every line of text the story asks its text engine for at the given
// density, answered by `engine`: played headless to past its end, with every
// label's caption rendered as the program does before its window shows.
std::vector<text::BakedLine> storyCaptions(scene::TextEngine& engine, int pixelsPerInch = scene::kDefaultPixelsPerInch);

} // namespace story
