#pragma once

#include "app/Backend.h"
#include "app/Clock.h"
#include "app/LoopObserver.h"
#include "app/Scheduler.h"
#include "scene/Components.h"
#include "scene/Form.h"
#include "scene/FrameBuffer.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's one loop. It serves window events, redraws the marked area
// after every handler call (so the end state of each call is drawn once,
// also when the next tick is due at the same moment), dispatches due timer
// ticks one at a time, and blocks in between. It is also the form's timer
// service: timers start on its clock and tick through its scheduler.
class EventLoop final : public scene::TimerService {
public:
    explicit EventLoop(Backend& backend);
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

    // The moment the first timer started: t = 0 of the story.
    std::optional<Time> origin() const { return m_origin; }

    // Observers hear of ticks and redraws in the order they were added;
    // each must outlive the loop or be removed first.
    void addObserver(LoopObserver& observer);
    void removeObserver(LoopObserver& observer);

    // scene::TimerService
    void startTimer(scene::TTimer& timer) override;
    void stopTimer(scene::TTimer& timer) override;

private:
    Time currentTime() const;
    void serveWindowEvents();
    void redraw();
    void dispatch(const Tick& tick);
    void showError(const std::string& text);

    Backend& m_backend;
    const Clock& m_clock;
    Scheduler m_scheduler;
    std::vector<LoopObserver*> m_observers;
    scene::TForm* m_form = nullptr;
    scene::FrameBuffer* m_frame = nullptr;
    std::string m_title;
    std::optional<Time> m_origin;
    const Tick* m_dispatching = nullptr; // the tick being handled
    bool m_closed = false;
};

// "." appended when the text's last character comes after "." in code order.
std::string withClosingPeriod(const std::string& text);

} // namespace app
