#pragma once

// A loop observer made of callbacks, for tests that watch one thing.

#include "app/LoopObserver.h"
#include "scene/Components.h"

#include <functional>
#include <span>

namespace testing_support {

struct LoopHooks final : app::LoopObserver {
    // handled: the moment the tick was taken; due: when it fell due.
    std::function<void(app::Time due, app::Time handled, scene::TTimer& timer)> tickDue;
    std::function<void(app::Time handled, scene::TTimer& timer)> beforeTick;
    std::function<void(app::Time handled, scene::TTimer& timer)> afterTick;
    std::function<void(app::Time at, std::span<const scene::Rect> rects)> afterRedraw;
    // How often each was heard, so that a test checking inside one can also
    // check that it ran at all.
    int ticksBegun = 0;
    int ticksEnded = 0;
    int redraws = 0;

    void tickBegins(const app::Tick& tick) override
    {
        ++ticksBegun;
        if (tickDue)
            tickDue(tick.due, tick.handled, tick.timer);
        if (beforeTick)
            beforeTick(tick.handled, tick.timer);
    }
    void tickEnds(const app::Tick& tick) override
    {
        ++ticksEnded;
        if (afterTick)
            afterTick(tick.handled, tick.timer);
    }
    void regionRedrawn(app::Time at, std::span<const scene::Rect> rects) override
    {
        ++redraws;
        if (afterRedraw)
            afterRedraw(at, rects);
    }
};

// Counts the rectangles a loop redraws, each of which its pass presents.
struct PresentCounter final : app::LoopObserver {
    void regionRedrawn(app::Time, std::span<const scene::Rect> presented) override { rects += presented.size(); }
    std::size_t rects = 0;
};

} // namespace testing_support
