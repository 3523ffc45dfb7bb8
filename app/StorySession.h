#pragma once

#include "app/Backend.h"
#include "app/EventLoop.h"
#include "scene/FormFactory.h"
#include "scene/FrameBuffer.h"

#include <memory>

namespace app {

// The one place a story is put together: the loop on the backend's clock,
// the frame buffer, and the form, created by the factory (its first timers
// start in there: t = 0), with its first full frame composed. The program,
// the replay tool, the tests and the benchmarks all play through one.
class StorySession {
public:
    // `services` as the form should have them; their timer service is the
    // session's loop, whatever the caller put there.
    StorySession(Backend& backend, const scene::FormFactory& createForm, scene::FormServices services);
    ~StorySession();
    StorySession(const StorySession&) = delete;
    StorySession& operator=(const StorySession&) = delete;

    Backend& backend() { return m_backend; }
    EventLoop& loop() { return m_loop; }
    scene::FrameBuffer& frame() { return m_frame; }
    scene::TForm& form() { return *m_form; }
    // t = 0 on the backend's clock.
    Time origin() const { return m_loop.origin().value_or(m_startedAt); }

private:
    Backend& m_backend;
    Time m_startedAt;
    // Declared before the form, so destroyed after it: the form's timers
    // stop through the loop as they go.
    EventLoop m_loop;
    scene::FrameBuffer m_frame;
    std::unique_ptr<scene::TForm> m_form;
};

} // namespace app
