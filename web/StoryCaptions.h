#pragma once

#include "text/BakedText.h"
#include "scene/TextEngine.h"

#include <vector>

namespace web {

// Every line of text the story asks its text engine for at 96 pixels per
// inch, answered by `engine`: played headless to past its end, with every
// label's caption rendered as the program does before its window shows.
std::vector<text::BakedLine> storyCaptions(scene::TextEngine& engine);

} // namespace web
