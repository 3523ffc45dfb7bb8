#pragma once

#include "app/Backend.h"
#include "app/Clock.h"
#include "app/LoopObserver.h"
#include "scene/FormFactory.h"
#include "scene/Resources.h"
#include "scene/TextEngine.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {

class StorySession;

// What `main` hands to the main sequence: the system to run on, the text
// engine, and the story.
struct Program {
    // Opens the backend; throws BackendUnavailable when there is no display.
    std::function<std::unique_ptr<Backend>()> openBackend;
    // Makes the text engine; throws when there is no usable font.
    std::function<std::unique_ptr<scene::TextEngine>()> makeTextEngine;
    scene::FormFactory createForm;
    // Where the window's icon, "MAINICON", is found.
    const scene::Resources* resources = nullptr;
};

// What a caller of the main sequence may add to it.
struct ProgramHooks {
    // Called once the story is put together, before the window is shown.
    std::function<void(StorySession& session)> started;
    // Hear the loop, in this order.
    std::vector<LoopObserver*> observers;
    // Ends the program as a close would, once every tick due at or before
    // this many milliseconds after t = 0 has been handled and drawn.
    std::optional<Time> until;
    // Hears of every change the animation makes.
    scene::ChangeObserver* changes = nullptr;
};

// The whole program: start-up, the window, the loop, and the exit. Returns
// the exit code: 0 after a close (or `until`), 1 after a start-up error.
int runProgram(const Program& program, int argc, char** argv, const ProgramHooks& hooks = {});

// The executable's path: argv[0], or what /proc says when it is empty.
std::string executablePath(int argc, char** argv);

} // namespace app
