#pragma once

#include "app/MainSequence.h"
#include "scene/TextEngine.h"

#include <functional>
#include <memory>

namespace program {

// The story of Form1 in a window on X11, with its embedded resources: what
// prechod runs, and what the replay tool's real-time mode and the lateness
// measurement run too. `liveTextEngine` is made only at a density whose
// captions were not baked: prechod opens its text module then, the tools
// that link the engine make it directly.
app::Program x11Program(std::function<std::unique_ptr<scene::TextEngine>()> liveTextEngine);

} // namespace program
