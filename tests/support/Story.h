#pragma once

// Form1 playing on a virtual clock without a window, as the tests see it:
// the headless story, with a counter of presented rectangles and a set of
// loop hooks already listening.

#include "LoopHooks.h"
#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "scene/FrameBuffer.h"
#include "story/HeadlessStory.h"

#include <cmath>
#include <utility>

namespace testing_support {

// One text engine for the whole test run: opening faces is slow.
inline scene::TextEngine& sharedTextEngine()
{
    return story::sharedTextEngine();
}

inline app::Time ms(double milliseconds)
{
    return static_cast<app::Time>(std::llround(milliseconds * 1e6));
}

struct Story {
    explicit Story(app::Duration granularity = 0, int pixelsPerInch = scene::kDefaultPixelsPerInch,
        scene::ChangeObserver* observer = nullptr)
        : headless({.granularity = granularity,
              .pixelsPerInch = pixelsPerInch,
              .changes = observer,
              .events = [this] { return std::exchange(nextEvents, {}); }})
    {
        loop.addObserver(presented);
        loop.addObserver(hooks);
    }

    // Handles every tick due at or before `t` ms and draws it.
    void runUntil(double t) { loop.run(ms(t)); }

    // What the window's next poll says: a resize, an exposure, a close.
    app::WindowEvents nextEvents;
    ::story::HeadlessStory headless;
    PresentCounter presented;
    LoopHooks hooks;
    platform::headless::HeadlessBackend& backend = headless.backend();
    app::StorySession& session = headless.session();
    platform::headless::VirtualClock& clock = headless.clock();
    app::EventLoop& loop = headless.loop();
    scene::FrameBuffer& frame = headless.frame();
    prechod::TForm1* form = &headless.form();
};

} // namespace testing_support
