#pragma once

#include "app/Clock.h"
#include "scene/Types.h"

#include <span>

namespace scene {
class TTimer;
}

namespace app {

// One tick as the loop handles it. Moments are on the loop's clock; the
// story's t = 0 is `origin`.
struct Tick {
    scene::TTimer& timer;
    Time due;     // when it fell due
    Time handled; // when the loop took it
    Time origin;
};

// Hears what the loop does, for recording and measuring; any number of
// observers listen side by side, in the order they were added.
class LoopObserver {
public:
    virtual ~LoopObserver() = default;
    // Before the tick's handler runs.
    virtual void tickBegins(const Tick&) {}
    // After it returned (or its error was shown), before its redraw.
    virtual void tickEnds(const Tick&) {}
    // A redraw composed `rects` into the frame; the pass presents them with
    // the rest of its damage before it ends. `at` is the moment of the tick
    // the redraw follows, or the clock's when it follows no tick.
    virtual void regionRedrawn(Time at, std::span<const scene::Rect> rects) {}
};

} // namespace app
