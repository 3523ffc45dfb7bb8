#pragma once

#include "app/Backend.h"
#include "app/MainSequence.h"
#include "scene/Resources.h"
#include "scene/TextEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace program {

// prechod, put together once for every system: the story of Form1 with its
// embedded resources, the window's icons, and its text drawn from the
// captions baked at build time where the screen's density was baked, by the
// live engine elsewhere. `system` is what a system adds to run it there:
// the backend, and what only the system knows of the executable (any may be
// left out but the backend); its makeTextEngine, where it has one, is the
// live text engine, made only for a density whose captions were not baked.
// The story's own parts (createForm, loadIcons) are set here.
app::Program prechodProgram(app::Program system);

// The text engine for a density, chosen once: the captions baked for it
// ("CAPTIONS<dpi>" among `captions`), or else the live engine. Throws
// base::Error of kind Font when there is neither.
std::unique_ptr<scene::TextEngine> textEngineFor(int pixelsPerInch, const scene::Resources& captions,
    const std::function<std::unique_ptr<scene::TextEngine>(int pixelsPerInch)>& liveTextEngine);

} // namespace program
