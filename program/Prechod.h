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

// What a system adds to prechod to run it there: the backend, the live text
// engine where it has one, and what only the system knows of the executable
// (each as in app::Program; any may be left out but the backend).
struct System {
    std::function<std::unique_ptr<app::Backend>()> openBackend;
    // Made only for a density whose captions were not baked.
    std::function<std::unique_ptr<scene::TextEngine>()> liveTextEngine;
    std::function<std::string()> executablePath;
    std::function<std::uint32_t(const void* address)> moduleOffset;
    std::function<int()> pixelsPerInchAhead;
    std::function<char32_t(char32_t)> lowerCase;
    app::ErrorEcho echo;
};

// prechod, put together once for every system: the story of Form1 with its
// embedded resources, the window's icons, and its text drawn from the
// captions baked at build time where the screen's density was baked, by the
// live engine elsewhere.
app::Program prechodProgram(System system);

// The text engine for a density, chosen once: the captions baked for it
// ("CAPTIONS<dpi>" among `captions`), or else the live engine. Throws
// base::Error of kind Font when there is neither.
std::unique_ptr<scene::TextEngine> textEngineFor(int pixelsPerInch, const scene::Resources& captions,
    const std::function<std::unique_ptr<scene::TextEngine>()>& liveTextEngine);

} // namespace program
