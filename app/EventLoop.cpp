#include "app/EventLoop.h"

#include "scene/Error.h"
#include "scene/Renderer.h"

#include <algorithm>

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
    if (!m_form)
        return;
    if (events.resized) {
        // The frame buffer follows first: the form marks the whole new area.
        m_frame->resize(events.resized->first, events.resized->second, scene::resolveColor(m_form->Color));
        m_form->setClientSize(events.resized->first, events.resized->second);
    }
    if (events.exposed)
        m_form->invalidateAll();
}

void EventLoop::redraw()
{
    if (!m_form || m_form->region().empty())
        return;
    std::vector<scene::Rect> rects;
    try {
        rects = scene::redrawMarked(*m_form, *m_frame);
    } catch (const std::exception& e) {
        // Drawing failed part-way: the box says why, like a handler's error,
        // and the area is given up, so that one failure is one box, not one
        // on every pass. The loop goes on.
        m_form->region().clear();
        showError(e.what());
        return;
    }
    if (rects.empty())
        return;
    m_backend.present(*m_frame, rects);
    const Time at = m_dispatching ? m_dispatching->handled : m_clock.now();
    for (LoopObserver* observer : m_observers)
        observer->regionPresented(at, rects);
}

void EventLoop::dispatch(const Tick& tick)
{
    m_dispatching = &tick;
    for (LoopObserver* observer : m_observers)
        observer->tickBegins(tick);
    try {
        tick.timer.tick();
    } catch (const std::exception& e) {
        // scene::Error included: the box shows the error's text either way.
        showError(e.what());
    }
    for (LoopObserver* observer : m_observers)
        observer->tickEnds(tick);
    // Drawn before anything else happens, also when the next tick is due now.
    redraw();
    m_dispatching = nullptr;
}

void EventLoop::showError(const std::string& text)
{
    m_backend.showError(m_title, withClosingPeriod(text));
}

bool EventLoop::run(std::optional<Time> limit)
{
    while (!m_closed) {
        serveWindowEvents();
        if (m_closed)
            break;
        redraw();
        const Time now = m_clock.now();
        if (auto due = m_scheduler.takeDue(limit ? std::min(now, *limit) : now)) {
            dispatch({*due->timer, due->at, now, m_origin.value_or(due->at)});
            continue;
        }
        std::optional<Time> next = m_scheduler.nextDue();
        if (limit && (!next || *next > *limit)) {
            if (now >= *limit)
                return true;
            next = *limit;
        }
        m_backend.waitUntil(next);
    }
    return false;
}

std::string withClosingPeriod(const std::string& text)
{
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        return text + ".";
    return text;
}

} // namespace app
