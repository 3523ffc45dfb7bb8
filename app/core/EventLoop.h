#pragma once

#include "app/core/Clock.h"
#include "app/core/Platform.h"
#include "app/core/Scheduler.h"
#include "scene/Components.h"
#include "scene/Form.h"
#include "scene/FrameBuffer.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace app {

// The program's one loop. It serves window events, redraws the marked area
// after every handler call (so the end state of each call is drawn once,
// also when the next tick is due at the same moment), dispatches due timer
// ticks one at a time, and blocks in between. It is also the form's timer
// service: timers start on its clock and tick through its scheduler.
class EventLoop final : public scene::TimerService {
public:
    EventLoop(Clock& clock, Platform& platform);
    ~EventLoop() override;

    // The form whose timers tick and whose redraw area is served, and the
    // frame buffer that holds the client area's picture.
    void attach(scene::TForm& form, scene::FrameBuffer& frame);

    // The title of the error boxes shown while the loop runs.
    void setApplicationTitle(std::string title) { m_title = std::move(title); }

    // Runs until the window is closed. With a limit, returns once every tick
    // due at or before it has been handled and drawn (the loop can be run
    // on later). Returns false once the window has been closed.
    bool run(std::optional<Time> limit = std::nullopt);
    bool terminated() const { return m_terminated; }

    // The moment the first timer started: t = 0 of the story.
    std::optional<Time> origin() const { return m_origin; }

    // Observers for the replay tool and tests.
    std::function<void(Time handledAt, scene::TTimer& timer)> beforeTick;
    std::function<void(Time handledAt, scene::TTimer& timer)> afterTick;
    std::function<void(Time at, std::span<const scene::Rect> rects)> afterRedraw;
    // Before each tick is handled: the moment it fell due and the moment it
    // is handled (for measuring the real clock's lateness).
    std::function<void(Time due, Time handledAt, scene::TTimer& timer)> tickDue;

    // scene::TimerService
    void startTimer(scene::TTimer& timer) override;
    void stopTimer(scene::TTimer& timer) override;

    Scheduler& scheduler() { return m_scheduler; }

private:
    Time currentTime() const;
    void serveWindowEvents();
    void redraw();
    void dispatch(scene::TTimer& timer, Time due, Time now);
    void showError(const std::string& text);

    Clock& m_clock;
    Platform& m_platform;
    Scheduler m_scheduler;
    scene::TForm* m_form = nullptr;
    scene::FrameBuffer* m_frame = nullptr;
    std::string m_title;
    std::optional<Time> m_origin;
    std::optional<Time> m_dispatching; // the moment of the tick being handled
    std::optional<Time> m_dispatchDue; // the moment at which it fell due
    bool m_terminated = false;
};

// "." appended when the text's last character comes after "." in code order.
std::string withClosingPeriod(const std::string& text);

} // namespace app
