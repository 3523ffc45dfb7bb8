#include "app/core/EventLoop.h"

#include "scene/Error.h"
#include "scene/Renderer.h"

namespace app {

EventLoop::EventLoop(Clock& clock, Platform& platform)
    : m_clock(clock)
    , m_platform(platform)
{
}

EventLoop::~EventLoop() = default;

void EventLoop::attach(scene::TForm& form, scene::FrameBuffer& frame)
{
    m_form = &form;
    m_frame = &frame;
    if (frame.width() != form.clientWidth() || frame.height() != form.clientHeight())
        frame.resize(form.clientWidth(), form.clientHeight(), scene::resolveColor(form.Color));
}

Time EventLoop::currentTime() const
{
    // A timer started by a handler counts from the moment the tick being
    // handled fell due, so that the schedule depends neither on how long
    // handling took nor on how late the tick came: on the real clock the
    // story keeps its nominal timeline instead of adding up the lateness of
    // every handler that starts the next timer.
    return m_dispatchDue ? *m_dispatchDue : m_clock.now();
}

void EventLoop::startTimer(scene::TTimer& timer)
{
    const Time now = currentTime();
    if (!m_origin)
        m_origin = now;
    m_scheduler.start(&timer, m_clock.interval(timer.Interval()), now);
}

void EventLoop::stopTimer(scene::TTimer& timer)
{
    m_scheduler.stop(&timer);
}

void EventLoop::serveWindowEvents()
{
    WindowEvents events = m_platform.pollEvents();
    if (events.closeRequested)
        m_terminated = true;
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
    std::vector<scene::Rect> rects = scene::redrawMarked(*m_form, *m_frame);
    if (rects.empty())
        return;
    m_platform.present(*m_frame, rects);
    if (afterRedraw)
        afterRedraw(m_dispatching ? *m_dispatching : m_clock.now(), rects);
}

void EventLoop::dispatch(scene::TTimer& timer, Time due, Time now)
{
    m_dispatchDue = due;
    m_dispatching = now;
    if (beforeTick)
        beforeTick(now, timer);
    try {
        timer.tick();
    } catch (const std::exception& e) {
        // scene::Error included: the box shows the error's text either way.
        showError(e.what());
    }
    if (afterTick)
        afterTick(now, timer);
    // Drawn before anything else happens, also when the next tick is due now.
    redraw();
    m_dispatching.reset();
    m_dispatchDue.reset();
}

void EventLoop::showError(const std::string& text)
{
    m_platform.showError(m_title, withClosingPeriod(text));
}

bool EventLoop::run(std::optional<Time> limit)
{
    while (!m_terminated) {
        serveWindowEvents();
        if (m_terminated)
            break;
        redraw();
        const Time now = m_clock.now();
        Time dueAt = 0;
        if (auto due = m_scheduler.takeDue(limit ? std::min(now, *limit) : now, &dueAt)) {
            auto& timer = *static_cast<scene::TTimer*>(const_cast<void*>(*due));
            if (tickDue)
                tickDue(dueAt, now, timer);
            dispatch(timer, dueAt, now);
            continue;
        }
        std::optional<Time> next = m_scheduler.nextDue();
        if (limit && (!next || *next > *limit)) {
            if (now >= *limit)
                return true;
            next = *limit;
        }
        m_platform.waitUntil(next);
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
