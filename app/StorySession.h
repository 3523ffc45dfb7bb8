#pragma once

#include "app/Backend.h"
#include "app/EventLoop.h"
#include "scene/FormFactory.h"
#include "scene/FrameBuffer.h"

#include <memory>
#include <vector>

namespace app {

// The timers a form enables while it loads, held until a loop takes them
// over; from then on it passes every start and stop straight to the loop.
// It lets a story be loaded before there is a clock to start timers on.
class HeldTimers final : public scene::TimerService {
public:
    // Starts and stops, in the order asked, what was asked so far, then
    // forwards to `loop`, which must outlive every timer of the form.
    void handTo(scene::TimerService& loop);

    void startTimer(scene::TTimer& timer) override;
    void stopTimer(scene::TTimer& timer) override;

private:
    struct Request {
        scene::TTimer* timer;
        bool start;
    };
    scene::TimerService* m_loop = nullptr;
    std::vector<Request> m_requests;
};

// A story loaded and its first full frame composed, its timers not yet
// started. Making one needs no backend, so it can be made while the backend
// opens (on another thread); a StorySession then starts it.
class PreparedStory {
public:
    // `services` as the form should have them; their timer service is the
    // story's own, whatever the caller put there.
    PreparedStory(const scene::FormFactory& createForm, scene::FormServices services);
    ~PreparedStory();
    PreparedStory(PreparedStory&&) noexcept;
    PreparedStory& operator=(PreparedStory&&) = delete;

    scene::TForm& form() { return *m_form; }

private:
    friend class StorySession;
    // Declared before the form, so destroyed after it.
    std::unique_ptr<HeldTimers> m_timers;
    scene::FrameBuffer m_frame;
    std::unique_ptr<scene::TForm> m_form;
};

// The one place a story is put together: the loop on the backend's clock,
// the frame buffer, and the form, created by the factory, with its first
// full frame composed; its first timers start when the session is made:
// t = 0. The program, the replay tool, the tests and the benchmarks all
// play through one.
class StorySession {
public:
    StorySession(Backend& backend, const scene::FormFactory& createForm, scene::FormServices services);
    StorySession(Backend& backend, PreparedStory story);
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
    // stop through them and the loop as they go.
    std::unique_ptr<HeldTimers> m_timers;
    EventLoop m_loop;
    scene::FrameBuffer m_frame;
    std::unique_ptr<scene::TForm> m_form;
};

} // namespace app
