#pragma once

// Form1 playing on a virtual clock without a window, as the tests see it.

#include "app/core/EventLoop.h"
#include "app/core/Headless.h"
#include "prechod/TForm1.h"
#include "scene/FrameBuffer.h"
#include "text/TtfTextEngine.h"

#include <cmath>
#include <memory>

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
        : clock(granularity)
        , platform(clock)
        , loop(clock, platform)
    {
        form = prechod::createForm1({nullptr, &sharedTextEngine(), &loop, observer, pixelsPerInch});
        loop.attach(*form, frame);
        // Shown: the whole client area is drawn once before any tick.
        form->invalidateAll();
        loop.run(0);
    }

    // Handles every tick due at or before `t` ms and draws it.
    void runUntil(double t) { loop.run(ms(t)); }

    app::VirtualClock clock;
    app::HeadlessPlatform platform;
    app::EventLoop loop;
    std::unique_ptr<prechod::TForm1> form;
    scene::FrameBuffer frame;
};

} // namespace testing_support
