#pragma once

#include "app/core/Clock.h"
#include "app/core/EventLoop.h"
#include "prechod/TForm1.h"
#include "scene/Form.h"

#include <functional>
#include <optional>

namespace app {

// What a caller of the program's main sequence may add to it.
struct ProgramHooks {
    // Called once the form exists and the loop is attached to it, before
    // the window is shown (to set the loop's observers).
    std::function<void(EventLoop& loop, prechod::TForm1& form)> attached;
    // Ends the program as a close would, once every tick due at or before
    // this many milliseconds after t = 0 has been handled and drawn.
    std::optional<Time> until;
    // Hears of every change the animation makes.
    scene::ChangeObserver* observer = nullptr;
};

// The whole program: start-up, the window, the loop, and the exit. Returns
// the exit code: 0 after a close (or `until`), 1 after a start-up error.
int runProgram(int argc, char** argv, const ProgramHooks& hooks = {});

} // namespace app
