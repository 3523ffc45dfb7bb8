#include "app/EventLoop.h"

#include "base/Error.h"
#include "scene/Error.h"
#include "scene/Renderer.h"

#include <algorithm>
#include <utility>

namespace app {

EventLoop::EventLoop(Backend& backend)
    : m_backend(backend)
    , m_clock(backend.clock())
{
}

EventLoop::~EventLoop() = default;

void EventLoop::attach(scene::TForm& form, scene::FrameBuffer& frame)
{
    m_form = &form;
    m_frame = &frame;
    if (frame.width() != form.currentClientWidth() || frame.height() != form.currentClientHeight())
        frame.resize(form.currentClientWidth(), form.currentClientHeight(), scene::resolveColor(form.Color));
}

void EventLoop::addObserver(LoopObserver& observer)
{
    m_observers.push_back(&observer);
}

void EventLoop::removeObserver(LoopObserver& observer)
{
    std::erase(m_observers, &observer);
}

Time EventLoop::currentTime() const
{
    // A timer started by a handler counts from the moment the tick being
    // handled fell due, so that the schedule depends neither on how long
    // handling took nor on how late the tick came: on the real clock the
    // story keeps its nominal timeline instead of adding up the lateness of
    // every handler that starts the next timer.
    return m_dispatching ? m_dispatching->due : m_clock.now();
}

void EventLoop::startTimer(scene::TTimer& timer)
{
    const Time now = currentTime();
    if (!m_origin)
        m_origin = now;
    m_scheduler.start(timer, m_clock.interval(timer.Interval()), now);
}

void EventLoop::stopTimer(scene::TTimer& timer)
{
    m_scheduler.stop(timer);
}

void EventLoop::serveWindowEvents()
{
    WindowEvents events = m_backend.pollEvents();
    if (events.closeRequested)
        m_closed = true;
    if (events.visible)
        m_windowVisible = *events.visible;
    if (!m_form)
        return;
    if (events.resized) {
        // The frame buffer follows first: the form marks the whole new area.
        m_frame->resize(events.resized->first, events.resized->second, scene::resolveColor(m_form->Color));
        m_form->setClientSize(events.resized->first, events.resized->second);
    }
    if (events.exposed)
        pictureLost();
}

void EventLoop::redraw()
{
    if (!m_form || (m_form->region().empty() && !m_presentWhole))
        return;
    std::vector<scene::Rect> rects;
    // The rectangles, with the rows of them that can have changed at all:
    // a presenter that compares may look at only those.
    m_composed.clear();
    try {
        rects = scene::redrawMarked(*m_form, *m_frame, &m_composed);
    } catch (const std::exception& e) {
        // Drawing failed part-way: the box says why, like a handler's error,
        // and the area is given up, so that one failure is one box, not one
        // on every pass. The loop goes on.
        m_form->region().clear();
        showError(base::reasonOf(e));
        return;
    }
    if (m_presentWhole) {
        m_presentWhole = false;
        rects.assign(1, m_form->clientRect().intersected(m_frame->bounds()));
        m_composed.clear();
        m_composed.add(rects.front());
    }
    if (rects.empty() || rects.front().empty())
        return;
    for (const scene::Rect& r : rects)
        m_damage.addRowsOf(r, m_composed);
    const Time at = m_dispatching ? m_dispatching->handled : m_clock.now();
    for (LoopObserver* observer : m_observers)
        observer->regionRedrawn(at, rects);
}

void EventLoop::present()
{
    if (m_damage.empty())
        return;
    // Taken first: a backend that throws does not get the same damage again
    // and again with every box that reports it.
    m_presenting.clear();
    std::swap(m_presenting, m_damage);
    m_backend.present(*m_frame, m_presenting);
}

bool EventLoop::pictureFinal() const
{
    if (!m_form)
        return false;
    const std::optional<std::size_t> cover = m_form->coverOf(m_form->clientRect());
    if (!cover)
        return false;
    const auto& elements = m_form->elements();
    for (std::size_t i = *cover; i < elements.size(); ++i) {
        if (!elements[i]->Visible() || !m_form->keepsOnceShown(*elements[i]))
            return false;
    }
    return true;
}

void EventLoop::handleBatch(Time upTo, Time now)
{
    // Each tick as if it had come on time: taken at its own due moment, so
    // that its timer's next tick is one interval later and none is merged.
    for (std::optional<Time> next = m_scheduler.nextDue(); next && *next <= upTo; next = m_scheduler.nextDue()) {
        const std::optional<Scheduler::Due> due = m_scheduler.takeDue(*next);
        dispatch({*due->timer, due->at, now, m_origin.value_or(due->at)}, false);
    }
}

void EventLoop::dispatch(const Tick& tick, bool draw)
{
    m_dispatching = &tick;
    for (LoopObserver* observer : m_observers)
        observer->tickBegins(tick);
    try {
        tick.timer.tick();
    } catch (const std::exception& e) {
        // The program's own errors included: the box shows the text, whatever the kind.
        showError(base::reasonOf(e));
    }
    for (LoopObserver* observer : m_observers)
        observer->tickEnds(tick);
    // Drawn before anything else happens, also when the next tick is due now
    // (in a batch, once after the last).
    if (draw)
        redraw();
    m_dispatching = nullptr;
}

void EventLoop::showError(const std::string& text)
{
    // The window behind the box shows what has been drawn.
    present();
    const std::string shown = withClosingPeriod(text);
    if (m_echo)
        m_echo(m_title + ": " + shown);
    m_backend.showError(m_title, shown);
}

bool EventLoop::run(std::optional<Time> limit)
{
    for (;;) {
        const Idle idle = runDue(limit);
        if (idle.reason != Idle::Reason::Waiting)
            return idle.reason == Idle::Reason::LimitReached;
        m_backend.waitUntil(idle.wakeAt);
    }
}

EventLoop::Idle EventLoop::runDue(std::optional<Time> limit)
{
    const Idle idle = handleDue(limit);
    // The pass's one present: everything its redraws composed, before the
    // caller waits.
    present();
    return idle;
}

EventLoop::Idle EventLoop::handleDue(std::optional<Time> limit)
{
    while (!m_closed) {
        serveWindowEvents();
        if (m_closed)
            break;
        const Time now = m_clock.now();
        const Time upTo = limit ? std::min(now, *limit) : now;
        const bool batching = !m_windowVisible || pictureFinal();
        if (batching || m_backlog) {
            handleBatch(upTo, now);
            m_backlog = batching;
        }
        // A hidden window is drawn when it can be seen again.
        if (!batching || m_windowVisible)
            redraw();
        if (!batching) {
            if (auto due = m_scheduler.takeDue(upTo)) {
                dispatch({*due->timer, due->at, now, m_origin.value_or(due->at)});
                continue;
            }
        }
        std::optional<Time> next = m_scheduler.nextDue();
        if (batching && next)
            next = std::max(*next, now + kBatchPeriod);
        if (limit && (!next || *next > *limit)) {
            if (now >= *limit) {
                redraw();
                return {Idle::Reason::LimitReached, std::nullopt};
            }
            next = *limit;
        }
        return {Idle::Reason::Waiting, next};
    }
    return {Idle::Reason::Closed, std::nullopt};
}

std::string withClosingPeriod(const std::string& text)
{
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        return text + ".";
    return text;
}

} // namespace app
