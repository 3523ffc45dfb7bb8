#pragma once

#include "app/Clock.h"
#include "app/EventLoop.h"
#include "app/StorySession.h"
#include "platform/headless/HeadlessBackend.h"
#include "prechod/TForm1.h"
#include "scene/FrameBuffer.h"
#include "scene/Resources.h"
#include "scene/TextEngine.h"

namespace story {

// The TrueType engine every headless story of a process shares, made on
// first use: opening faces is slow. Throws base::Error, as the program's
// start-up does, when no usable font is installed.
scene::TextEngine& sharedTextEngine();

// How a headless story is set up; every field has the program's default.
struct HeadlessSetup {
    // Every timer interval rounded up to a whole multiple of this, as a
    // coarse platform timer would; 0 keeps them exact.
    app::Duration granularity = 0;
    // The screen's density, for the scene's density check.
    int pixelsPerInch = scene::kDefaultPixelsPerInch;
    // Hears every change the animation makes (the trace).
    scene::ChangeObserver* changes = nullptr;
    // Where the description and the pictures come from; the embedded ones
    // when null.
    const scene::Resources* resources = nullptr;
    // The window's events, for a story that plays a window; none without.
    platform::headless::WindowEventSource events;
};

// Form1 on a virtual clock without a window: the headless backend, a text
// engine and the story session with its form, put together in one place for
// the replay tool, the tests, the benchmarks and the fuzz target. Made, the
// story stands at t = 0 with its first picture composed, as the program's
// is just before its window is shown.
class HeadlessStory {
public:
    // Measures and draws text with the shared TrueType engine.
    explicit HeadlessStory(const HeadlessSetup& setup = {});
    // With a text engine of the caller's (fixed measurements, no fonts).
    HeadlessStory(scene::TextEngine& text, const HeadlessSetup& setup = {});
    HeadlessStory(const HeadlessStory&) = delete;
    HeadlessStory& operator=(const HeadlessStory&) = delete;

    platform::headless::HeadlessBackend& backend() { return m_backend; }
    platform::headless::VirtualClock& clock() { return m_backend.virtualClock(); }
    app::StorySession& session() { return m_session; }
    app::EventLoop& loop() { return m_session.loop(); }
    scene::FrameBuffer& frame() { return m_session.frame(); }
    prechod::TForm1& form() { return static_cast<prechod::TForm1&>(m_session.form()); }
    // t = 0 on the virtual clock.
    app::Time origin() const { return m_session.origin(); }

    // Handles every tick due at or before `t` after t = 0, each followed by
    // its redraw.
    void runUntil(app::Duration t) { loop().run(origin() + t); }

private:
    // Declared before the session, which keeps a reference to it.
    platform::headless::HeadlessBackend m_backend;
    app::StorySession m_session;
};

} // namespace story
