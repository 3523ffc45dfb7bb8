#pragma once

#include "app/Backend.h"
#include "app/Clock.h"
#include "app/LoopObserver.h"
#include "app/Scheduler.h"
#include "scene/Components.h"
#include "scene/Form.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// The program's one loop. It runs in passes, and blocks in between. A pass
// reads the clock, serves the window's events, dispatches the timer ticks
// due by then one at a time and composes the marked area into the frame
// after every handler call (so the end state of each call is drawn once,
// also when the next tick is due at the same moment); then it presents,
// once, the pass's damage: all that its redraws composed. Nothing redrawn
// waits in the loop or in the backend past the end of its pass, and an
// error box, which waits for a click, is shown only after a present. The
// loop is also the form's timer service: timers start on its clock and
// tick through its scheduler.
//
// While nothing it does can be seen (the window is hidden, or the picture
// is final: see pictureFinal()), it wakes at most once a batch period and
// handles every tick due by then in one batch, each as if it had come on
// time: at its own due moment, with its next tick one interval later, so
// the state and the schedule are those of an on-time run. When the window
// can be seen again, every tick due by then is handled before the first
// redraw.
class EventLoop final : public scene::TimerService {
public:
    explicit EventLoop(Backend& backend);
    ~EventLoop() override;

    // The form whose timers tick and whose redraw area is served, and the
    // frame buffer that holds the client area's picture.
    void attach(scene::TForm& form, scene::FrameBuffer& frame);

    // The window's picture is gone (it was just shown, or the window system
    // exposed it): the next pass presents the whole frame again as it
    // stands. The frame always holds the client area's picture once the
    // marked area is composed, so nothing is composed anew for it.
    void pictureLost() { m_presentWhole = true; }

    // The title of the error boxes shown while the loop runs.
    void setApplicationTitle(std::string title) { m_title = std::move(title); }
    // Where every error box is also written, as one "title: text" (see
    // ErrorEcho); nowhere without one.
    void setErrorEcho(ErrorEcho echo) { m_echo = std::move(echo); }
    // An error box with that title, the text ending in a period; what has
    // been redrawn is presented first, so the window behind the box shows it.
    void showError(const std::string& text);

    // Runs until the window is closed. With a limit, returns once every tick
    // due at or before it has been handled and drawn (the loop can be run
    // on later). Returns false once the window has been closed.
    bool run(std::optional<Time> limit = std::nullopt);

    // Why runDue() returned, and until when the loop has nothing to do.
    struct Idle {
        enum class Reason { Waiting, LimitReached, Closed };
        Reason reason = Reason::Waiting;
        // While waiting: the moment to come back at; nothing means not
        // before a window event.
        std::optional<Time> wakeAt;
    };
    // One pass: what run() does between two waits, without waiting. It
    // serves the window's events, handles every tick due by now, draws, and
    // presents what it drew. run() is this and the backend's wait in turn;
    // a system that cannot block (a browser page) calls it from its own
    // timers instead.
    Idle runDue(std::optional<Time> limit = std::nullopt);

    // The longest the loop sleeps while nothing it does can be seen.
    static constexpr Duration kBatchPeriod = milliseconds(1000);
    // Whether the picture can no longer change: a visible, opaque element
    // covers the whole client area, and it and everything drawn after it
    // are elements the form keeps as they are once shown.
    bool pictureFinal() const;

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
    Idle handleDue(std::optional<Time> limit);
    void redraw();
    void present();
    void dispatch(const Tick& tick, bool draw = true);
    void handleBatch(Time upTo, Time now);

    Backend& m_backend;
    const Clock& m_clock;
    Scheduler m_scheduler;
    std::vector<LoopObserver*> m_observers;
    scene::TForm* m_form = nullptr;
    scene::FrameBuffer* m_frame = nullptr;
    std::string m_title;
    ErrorEcho m_echo;
    std::optional<Time> m_origin;
    const Tick* m_dispatching = nullptr; // the tick being handled
    bool m_closed = false;
    bool m_windowVisible = true;
    bool m_backlog = false; // ticks were batched: all due are handled before a redraw
    bool m_presentWhole = false; // see pictureLost()
    scene::Region m_damage; // composed by this pass's redraws, to be presented
    // Kept between passes for their room: a pass allocates nothing for them.
    scene::Region m_composed; // one redraw's
    scene::Region m_presenting; // the damage while the backend presents it
};

// "." appended when the text's last character comes after "." in code order.
std::string withClosingPeriod(const std::string& text);

} // namespace app
