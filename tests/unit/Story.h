#pragma once

// Form1 playing on a virtual clock without a window, as the tests see it.

#include "LoopHooks.h"
#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "scene/FrameBuffer.h"
#include "text/TtfTextEngine.h"

#include <cmath>

namespace testing_support {

// One text engine for the whole test run: opening faces is slow.
inline text::TtfTextEngine& sharedTextEngine()
{
    static text::TtfTextEngine engine;
    return engine;
}

inline app::Time ms(double milliseconds)
{
    return static_cast<app::Time>(std::llround(milliseconds * 1e6));
}

struct Story {
    explicit Story(app::Duration granularity = 0, int pixelsPerInch = 96, scene::ChangeObserver* observer = nullptr)
        : backend(granularity, pixelsPerInch)
        , session(backend, sharedTextEngine(), prechod::createForm1, pixelsPerInch, observer)
    {
        loop.addObserver(presented);
        loop.addObserver(hooks);
    }

    // Handles every tick due at or before `t` ms and draws it.
    void runUntil(double t) { loop.run(ms(t)); }

    platform::HeadlessBackend backend;
    PresentCounter presented;
    LoopHooks hooks;
    app::StorySession session;
    platform::VirtualClock& clock = backend.virtualClock();
    app::EventLoop& loop = session.loop();
    scene::FrameBuffer& frame = session.frame();
    prechod::TForm1* form = &static_cast<prechod::TForm1&>(session.form());
};

} // namespace testing_support
