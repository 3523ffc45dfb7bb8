#include "platform/x11/X11Backend.h"

#include "platform/x11/MessageText.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>

namespace platform::x11 {

using app::Time;
using app::WindowEvents;

X11Backend::X11Backend() = default;

X11Backend::~X11Backend()
{
    destroyWindow();
}

void X11Backend::createWindow(const app::WindowRequest& request)
{
    m_video.chooseWindowVisual();
    m_window = std::make_unique<X11Window>(request);
    try {
        setUpWindow(request);
    } catch (...) {
        // No window stays behind the start-up error's box.
        destroyWindow();
        throw;
    }
}

void X11Backend::setUpWindow(const app::WindowRequest& request)
{
    // Made while the window is still hidden: a display the program cannot
    // draw on is a start-up error, not a black window.
    m_presenter = std::make_unique<X11Presenter>(m_window->display(), m_window->xWindow());
    // Every X event comes through SDL, the presenter's completions too.
    m_window->selectVisibilityEvents();
    m_waiter.watch(m_window->connection());
    m_window->setClassHint(request.applicationTitle);
    // The icon follows the first picture (a window manager takes a change
    // of it at any time): its six sizes are decoded, then a third of a
    // megabyte for the server to read, and the picture is what the user
    // waits for.
    m_icons = request.icons;
    XFlush(m_window->display());
}

void X11Backend::showWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_pump.want(true);
    m_pump.touched();
}

void X11Backend::hideWindow()
{
    if (!m_window)
        return;
    m_window->hide();
}

void X11Backend::destroyWindow()
{
    if (!m_window)
        return;
    m_waiter.unwatch(m_window->connection());
    // Waits for the server to finish reading the shared buffers.
    m_presenter.reset();
    m_window.reset();
    m_icons = nullptr;
    m_visibility = {};
}

WindowEvents X11Backend::pollEvents()
{
    WindowEvents events;
    // A termination signal ends the program like a close request, before
    // anything else is looked at.
    if (m_waiter.terminationSeen()) {
        events.closeRequested = true;
        return events;
    }
    // After drawing, often with the next tick already due, one read of the
    // connection tells whether a pump is worth its cost.
    if (!m_pump.wanted() && m_window && m_pump.takeTouched())
        m_pump.want(xEventsWaiting());
    if (!m_pump.pumpNow())
        return events;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        takeEvent(e, events);
    if (m_window)
        events.visible = m_visibility.change();
    return events;
}

void X11Backend::takeEvent(const SDL_Event& e, WindowEvents& events)
{
    if (e.type == SDL_QUIT)
        events.closeRequested = true;
    else if (e.type == SDL_SYSWMEVENT)
        takeSystemEvent(*e.syswm.msg);
    else if (e.type == SDL_WINDOWEVENT && m_window && e.window.windowID == m_window->id())
        takeWindowChange(e.window, events);
}

// An X event that SDL hands on as it is.
void X11Backend::takeSystemEvent(const SDL_SysWMmsg& message)
{
    const XEvent& x = message.msg.x11.event;
    if (m_presenter && m_presenter->takeEvent(x))
        return;
    // SDL has no event for the window being covered.
    if (x.type == VisibilityNotify && m_window && x.xvisibility.window == m_window->xWindow())
        m_visibility.obscured(x.xvisibility.state == VisibilityFullyObscured);
}

void X11Backend::takeWindowChange(const SDL_WindowEvent& change, WindowEvents& events)
{
    switch (change.event) {
    case SDL_WINDOWEVENT_CLOSE:
        events.closeRequested = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        events.resized = std::pair{change.data1, change.data2};
        break;
    case SDL_WINDOWEVENT_SHOWN:
        m_visibility.mapped(true);
        events.exposed = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        m_visibility.mapped(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_visibility.minimized(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_visibility.minimized(false);
        events.exposed = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Something of it is to be drawn, so something of it can be seen.
        m_visibility.obscured(false);
        events.exposed = true;
        break;
    default:
        break;
    }
}

// Whether SDL or Xlib hold an event for the loop. The presenter's
// completions are taken on the way: they are no news for the loop.
bool X11Backend::xEventsWaiting()
{
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
        return true;
    if (m_presenter)
        m_presenter->takeCompletions();
    return XEventsQueued(m_window->display(), QueuedAfterReading) > 0;
}

// After a wake-up by the X connection alone: whether all it brought were
// completions of the shared-memory presenter, which are no reason for the
// loop to run a pass.
bool X11Backend::onlyCompletionsCame()
{
    if (!m_window || !m_presenter || m_presenter->transport() != X11Presenter::Transport::SharedMemory)
        return false;
    return !xEventsWaiting();
}

void X11Backend::waitUntil(std::optional<Time> deadline)
{
    // Events that SDL or Xlib have already read would not wake the wait.
    // Both read and queue them only when called, so without such calls
    // since the last look nothing can be waiting there.
    if (m_window && m_pump.takeTouched() && xEventsWaiting()) {
        m_pump.want(true);
        return;
    }
    for (;;) {
        const Waiter::Wake wake = m_waiter.wait(deadline);
        if (wake.watched)
            m_pump.want(true);
        if (wake.other || !onlyCompletionsCame())
            return;
        // The wait goes on, with the same deadline.
        m_pump.want(false);
    }
}

void X11Backend::present(const scene::FrameBuffer& frame, const scene::Region& damage)
{
    // A put may have read events into Xlib's queue (a wait for the server,
    // a flush that found the connection full).
    if (m_presenter && m_presenter->present(frame, damage))
        m_pump.touched();
    if (m_window && m_icons) {
        m_window->setIcons(std::exchange(m_icons, nullptr)(std::nullopt));
        XFlush(m_window->display());
    }
}

void X11Backend::showError(const std::string& title, const std::string& text)
{
    // The box wraps the lines to fit the screen (SDL would make it one line
    // wide).
    const std::string wrapped = wrapForMessageBox(text);
    SDL_ShowSimpleMessageBox(
        SDL_MESSAGEBOX_ERROR, title.c_str(), wrapped.c_str(), m_window ? m_window->sdlWindow() : nullptr);
}

} // namespace platform::x11
