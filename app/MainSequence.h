#pragma once

#include "app/Backend.h"
#include "app/Clock.h"
#include "app/EventLoop.h"
#include "app/LoopObserver.h"
#include "scene/FormFactory.h"
#include "scene/Resources.h"
#include "scene/TextEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

class StorySession;

// What `main` hands to the main sequence: the system to run on, the text
// engine, the story, and what only the system knows of the executable. A
// system's entry (program/<system>/) fills in its part and hands it to
// program::prechodProgram, which adds the story's.
struct Program {
    // Opens the backend; throws BackendUnavailable when there is no display,
    // and another base::Error when something else keeps it from opening.
    // Whatever it throws ends the program with one line and exit code 1.
    std::function<std::unique_ptr<Backend>()> openBackend;
    // Makes the text engine for the screen's density; throws when there is
    // no usable font.
    std::function<std::unique_ptr<scene::TextEngine>(int pixelsPerInch)> makeTextEngine;
    scene::FormFactory createForm;
    // The window's icon, decoded, at every size the program has; none keeps
    // the window system's default. Handed to
    // the backend, which calls it once, when it sets the window's icon;
    // with a size, it may decode only the image nearest that size.
    std::function<std::vector<WindowIcon>(std::optional<int> nearest)> loadIcons;
    // The executable's path when argv[0] is empty; "prechod" without one.
    std::function<std::string()> executablePath;
    // Where a code address lies inside the module that holds it, for the
    // start-up error box; the address itself without one.
    std::function<std::uint32_t(const void* address)> moduleOffset;
    // The screen's density, read without the backend. When there is one,
    // the start-up work that needs no window system (the text engine, the
    // story loaded and its first picture composed) is done on a thread of
    // its own while the backend opens; the backend's figure is used
    // otherwise, after it has opened.
    std::function<int()> pixelsPerInchAhead;
    // Lower case of a character by the system's tables, for the application
    // title; A to Z only without one.
    std::function<char32_t(char32_t)> lowerCase;
    // Where the program's errors are written as well as shown: the line
    // that says why a backend could not open, and the text of every error
    // box ("title: text"). Nowhere without one.
    ErrorEcho echo;
};

// What a caller of the main sequence may add to it.
struct ProgramHooks {
    // Called once the story is put together, before the window is shown.
    std::function<void(StorySession& session)> started;
    // Hear the loop, in this order.
    std::vector<LoopObserver*> observers;
    // Ends the program as a close would, once every tick due at or before
    // this long after t = 0 has been handled and drawn.
    std::optional<Duration> until;
    // Hears of every change the animation makes.
    scene::ChangeObserver* changes = nullptr;
};

// The whole program: start-up, the window, the loop, and the exit. Returns
// the exit code: 0 after a close (or `until`), 1 after a start-up error.
int runProgram(const Program& program, int argc, char** argv, const ProgramHooks& hooks = {});

// The same program in its three steps, for a system whose loop cannot block
// (a browser page): it starts the program, plays it pass by pass from its
// own timers, and finishes it once the loop has ended. runProgram() is
// these steps with play() in the middle.
class ProgramRun {
public:
    // Start-up: opens the backend, puts the story together and shows its
    // window. A start-up error is reported here (the "Application Error"
    // box) and leaves nothing to play.
    ProgramRun(const Program& program, int argc, char** argv, const ProgramHooks& hooks = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Whether the loop is to run: the window was shown.
    bool playing() const;
    // Runs the loop until the window is closed or `until` is reached.
    void play();
    // One pass of the loop without waiting (EventLoop::runDue); an error that
    // escapes it is shown like a handler's error, and the loop is due again.
    EventLoop::Idle playDue();
    // Hides and destroys the window; returns the exit code: 0 after a close
    // (or `until`), 1 after a start-up error.
    int finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace app
