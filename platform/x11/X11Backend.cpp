#include "platform/x11/X11Backend.h"

#include "app/Shell.h"
#include "platform/x11/PixelLayout.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/epoll.h>
#include <stdexcept>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace platform {

using app::Time;
using app::WindowEvents;

namespace {

timespec toTimespec(Time t)
{
    return {static_cast<time_t>(t / 1'000'000'000), static_cast<long>(t % 1'000'000'000)};
}

std::runtime_error sdlError(const std::string& what)
{
    return std::runtime_error(what + ": " + SDL_GetError());
}

// Every SDL hint the program sets, before SDL reads any of them.
void setHints()
{
    // The program waits on the X connection itself, so X11 it is, whatever
    // SDL would pick on its own.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // A window like any other: it does not keep the screen saver away, the
    // more so as the program stays on its last picture for ever.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SIGTERM and SIGINT come through the backend's signalfd; SDL's own
    // handlers would only queue a quit event that nothing wakes up for.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Pixels are drawn as they are: a TrueColor visual where the screen has
    // one (see trueColorVisual).
    if (const unsigned long visual = trueColorVisual())
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
}

} // namespace

int readPixelsPerInch()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 96;
    int dpi = 96;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
                const std::string_view text(value.addr, strnlen(value.addr, value.size));
                dpi = app::parsePixelsPerInch(text).value_or(96);
            }
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

X11Backend::X11Backend(X11Presenter::Transport transport)
    : m_transport(transport)
{
    setHints();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // Only the display's name is read here, to say which one failed.
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            throw app::BackendUnavailable(
                std::string("cannot open the X display \"") + display + "\" (" + SDL_GetError() + ")");
        throw app::BackendUnavailable("cannot open the X display: DISPLAY is not set");
    }
    try {
        openDescriptors();
    } catch (...) {
        SDL_Quit();
        throw;
    }
}

X11Backend::~X11Backend()
{
    destroyWindow();
    closeDescriptors();
    SDL_Quit();
}

void X11Backend::openDescriptors()
{
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    const auto watch = [this](int fd) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        return epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &e) == 0;
    };
    // Without a signalfd the signals were left with their default actions.
    if (m_timerFd < 0 || m_epollFd < 0 || !watch(m_timerFd) || (m_signals.fd() >= 0 && !watch(m_signals.fd()))) {
        const std::string reason = std::strerror(errno);
        closeDescriptors();
        throw std::runtime_error("Cannot create a timer: " + reason);
    }
}

void X11Backend::closeDescriptors()
{
    if (m_epollFd >= 0)
        close(m_epollFd);
    if (m_timerFd >= 0)
        close(m_timerFd);
    m_epollFd = m_timerFd = -1;
}

void X11Backend::createWindow(const app::WindowSpec& spec)
{
    m_window = SDL_CreateWindow(spec.caption.c_str(), spec.left, spec.top, spec.clientWidth, spec.clientHeight,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window)
        throw sdlError("Cannot create the window");
    m_windowId = SDL_GetWindowID(m_window);
    try {
        setUpWindow(spec);
    } catch (...) {
        // No window stays behind the start-up error's box.
        destroyWindow();
        throw;
    }
}

void X11Backend::setUpWindow(const app::WindowSpec& spec)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11)
        throw sdlError("The window is not an X11 window");
    m_display = info.info.x11.display;
    m_xWindow = info.info.x11.window;
    // Made while the window is still hidden: a display the program cannot
    // draw on is a start-up error, not a black window.
    m_presenter = std::make_unique<X11Presenter>(m_display, m_xWindow, m_transport);
    // Visibility changes tell when the window is covered; SDL selects the
    // rest, and hands each X event on (completions of the presenter too).
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, m_xWindow, &attributes);
    XSelectInput(m_display, m_xWindow, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_displayFd = ConnectionNumber(m_display);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = m_displayFd;
    if (epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_displayFd, &watch) != 0) {
        m_displayFd = -1;
        throw std::runtime_error(std::string("Cannot watch the X connection: ") + std::strerror(errno));
    }

    // The class hint names the program to the desktop; it must be set before
    // the window is first mapped. SDL's own hint for it has no effect here.
    std::string name = spec.applicationTitle;
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(m_display, m_xWindow, &hint);

    if (spec.icon && !spec.icon->pixels.empty()) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(spec.icon->pixels.data()),
            spec.icon->width, spec.icon->height, 32, spec.icon->width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!icon)
            throw sdlError("Cannot make the window icon");
        SDL_SetWindowIcon(m_window, icon);
        SDL_FreeSurface(icon);
    }
    XFlush(m_display);
}

void X11Backend::showWindow()
{
    if (!m_window)
        return;
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
    m_pumpWanted = m_xTouched = true;
}

void X11Backend::hideWindow()
{
    if (m_window)
        SDL_HideWindow(m_window);
}

void X11Backend::destroyWindow()
{
    if (!m_window)
        return;
    if (m_displayFd >= 0)
        epoll_ctl(m_epollFd, EPOLL_CTL_DEL, m_displayFd, nullptr);
    // Waits for the server to finish reading the shared buffers.
    m_presenter.reset();
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_windowId = 0;
    m_xWindow = 0;
    m_display = nullptr;
    m_displayFd = -1;
    m_mapped = m_minimized = m_obscured = m_reportedVisible = false;
}

WindowEvents X11Backend::pollEvents()
{
    WindowEvents events;
    // A termination signal ends the program like a close request, before
    // anything else is looked at.
    if (m_signalsReady) {
        m_signalsReady = false;
        if (m_signals.received()) {
            events.closeRequested = true;
            return events;
        }
    }
    // SDL's pump costs a dozen reads of the X connection; most passes of the
    // loop follow a timer wake-up with nothing from the window system, so it
    // runs only when something may have come (the X connection woke the
    // wait, or the program called into SDL or Xlib), and every so many passes
    // for SDL's own delayed work.
    if (!m_pumpWanted && m_xTouched && m_display) {
        // After drawing, often with the next tick already due, one read of
        // the connection tells whether a pump is worth its cost.
        m_xTouched = false;
        m_pumpWanted = xEventsWaiting();
    }
    if (!m_pumpWanted && ++m_passesSincePump < kPumpEveryPasses)
        return events;
    m_pumpWanted = false;
    m_xTouched = true;
    m_passesSincePump = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        takeWindowEvent(e, events);
    if (m_window && visible() != m_reportedVisible) {
        m_reportedVisible = visible();
        events.visible = m_reportedVisible;
    }
    return events;
}

void X11Backend::takeWindowEvent(const SDL_Event& e, WindowEvents& events)
{
    if (e.type == SDL_QUIT) {
        events.closeRequested = true;
        return;
    }
    if (e.type == SDL_SYSWMEVENT) {
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (m_presenter && m_presenter->takeEvent(x))
            return;
        // SDL has no event for the window being covered.
        if (x.type == VisibilityNotify && x.xvisibility.window == m_xWindow)
            m_obscured = x.xvisibility.state == VisibilityFullyObscured;
        return;
    }
    if (e.type != SDL_WINDOWEVENT || e.window.windowID != m_windowId)
        return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        events.closeRequested = true;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        events.resized = std::pair{e.window.data1, e.window.data2};
        break;
    case SDL_WINDOWEVENT_SHOWN:
        // Mapped: the server reports how much is covered anew.
        m_mapped = true;
        m_obscured = false;
        events.exposed = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        m_mapped = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_minimized = true;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_minimized = false;
        events.exposed = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Something of it is to be drawn, so something of it can be seen.
        m_obscured = false;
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
    return XEventsQueued(m_display, QueuedAfterReading) > 0;
}

void X11Backend::waitUntil(std::optional<Time> deadline)
{
    // Events that SDL or Xlib have already read would not wake the wait.
    // Both read and queue them only when called, so without such calls
    // since the last look nothing can be waiting there.
    if (m_display && m_xTouched) {
        m_xTouched = false;
        if (xEventsWaiting()) {
            m_pumpWanted = true;
            return;
        }
    }

    // An absolute timer wakes at the deadline itself, not a rounded relative
    // timeout later. Arming it again, or disarming it, also clears an expiry
    // from before, so it never needs a read. A zero time would disarm it.
    itimerspec spec{};
    if (deadline)
        spec.it_value = toTimespec(std::max<Time>(*deadline, 1));
    if (deadline || m_timerArmed) {
        timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
        m_timerArmed = deadline.has_value();
    }
    // epoll keeps the descriptors registered (timer, X connection, signals),
    // which costs the kernel less per wake-up than poll() setting up its
    // waits every time. An interrupted wait simply returns and the loop
    // looks again.
    for (;;) {
        std::array<epoll_event, 3> ready;
        const int n = epoll_wait(m_epollFd, ready.data(), static_cast<int>(ready.size()), -1);
        if (n < 0) {
            m_pumpWanted = true;
            return;
        }
        bool onlyTheDisplay = true;
        for (int i = 0; i < n; ++i) {
            if (ready[i].data.fd == m_displayFd)
                m_pumpWanted = true;
            else
                onlyTheDisplay = false;
            if (ready[i].data.fd == m_signals.fd())
                m_signalsReady = true;
        }
        // A completion of the presenter alone is no reason for the loop to
        // run a pass: the wait goes on, with the same deadline.
        if (!onlyTheDisplay || !m_display || !m_presenter || m_presenter->transport() != X11Presenter::Transport::SharedMemory)
            return;
        if (xEventsWaiting())
            return;
        m_pumpWanted = false;
    }
}

void X11Backend::present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects)
{
    if (m_presenter && m_presenter->present(frame, rects))
        // A write that had to wait may have read events into Xlib's queue.
        m_xTouched = true;
}

void X11Backend::showError(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << std::endl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_window);
}

} // namespace platform
