#include "platform/x11/X11Backend.h"

#include "app/Shell.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <algorithm>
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
    // With an accelerated framebuffer SDL replaces the window surface and
    // presents all of it; the software one presents only the given rects.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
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

X11Backend::X11Backend()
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
}

X11Backend::~X11Backend()
{
    destroyWindow();
    closeDescriptors();
    SDL_Quit();
}

void X11Backend::openDescriptors()
{
    if (m_epollFd >= 0)
        return;
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_epollFd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = m_timerFd;
    if (m_timerFd < 0 || m_epollFd < 0 || epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_timerFd, &watch) != 0) {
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
    openDescriptors();
    m_window = SDL_CreateWindow(spec.caption.c_str(), spec.left, spec.top, spec.clientWidth, spec.clientHeight,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window)
        throw sdlError("Cannot create the window");
    m_windowId = SDL_GetWindowID(m_window);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11)
        throw sdlError("The window is not an X11 window");
    m_display = info.info.x11.display;
    m_displayFd = ConnectionNumber(m_display);
    epoll_event watch{};
    watch.events = EPOLLIN;
    watch.data.fd = m_displayFd;
    if (epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_displayFd, &watch) != 0)
        throw std::runtime_error(std::string("Cannot watch the X connection: ") + std::strerror(errno));

    // The class hint names the program to the desktop; it must be set before
    // the window is first mapped. SDL's own hint for it has no effect here.
    std::string name = spec.applicationTitle;
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(m_display, info.info.x11.window, &hint);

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
    fetchSurface();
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
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
    m_windowId = 0;
    m_surface = nullptr;
    m_display = nullptr;
    m_displayFd = -1;
}

void X11Backend::fetchSurface()
{
    m_surface = SDL_GetWindowSurface(m_window);
    if (!m_surface)
        std::cerr << "Cannot get the window surface: " << SDL_GetError() << std::endl;
}

WindowEvents X11Backend::pollEvents()
{
    WindowEvents events;
    // SDL's pump costs a dozen reads of the X connection; most passes of the
    // loop follow a timer wake-up with nothing from the window system, so it
    // runs only when something may have come (the X connection woke the
    // wait, or the program called into SDL or Xlib), and every so many passes
    // for SDL's own delayed work.
    if (!m_pumpWanted && m_xTouched && m_display) {
        // After drawing, often with the next tick already due, one read of
        // the connection tells whether a pump is worth its cost.
        m_xTouched = false;
        m_pumpWanted = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(m_display) > 0;
    }
    if (!m_pumpWanted && ++m_passesSincePump < kPumpEveryPasses)
        return events;
    m_pumpWanted = false;
    m_xTouched = true;
    m_passesSincePump = 0;
    bool sizeChanged = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            events.closeRequested = true;
            continue;
        }
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != m_windowId)
            continue;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            events.closeRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            events.resized = std::pair{e.window.data1, e.window.data2};
            sizeChanged = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            events.exposed = true;
            break;
        default:
            break;
        }
    }
    // The old surface is gone after a size change.
    if (sizeChanged && m_window)
        fetchSurface();
    return events;
}

void X11Backend::waitUntil(std::optional<Time> deadline)
{
    if (!m_display) {
        // No window: only the clock can end the wait.
        if (deadline) {
            const timespec at = toTimespec(*deadline);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
            }
        } else {
            SDL_WaitEvent(nullptr);
        }
        return;
    }
    // Events that SDL or Xlib have already read would not wake the wait.
    // Both read and queue them only when called, so without such calls
    // since the last look nothing can be waiting there.
    if (m_xTouched) {
        m_xTouched = false;
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(m_display) > 0) {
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
    // epoll keeps both descriptors registered, which costs the kernel less
    // per wake-up than poll() setting up its waits every time. An
    // interrupted wait simply returns and the loop looks again; SDL turns a
    // termination signal into a quit event when it next pumps.
    epoll_event ready[2];
    const int n = epoll_wait(m_epollFd, ready, 2, -1);
    if (n < 0)
        m_pumpWanted = true;
    for (int i = 0; i < n; ++i)
        if (ready[i].data.fd == m_displayFd)
            m_pumpWanted = true;
}

void X11Backend::present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects)
{
    if (!m_window || !m_surface)
        return;
    const scene::Rect bounds = frame.bounds().intersected({0, 0, m_surface->w, m_surface->h});
    std::vector<SDL_Rect> updated;
    updated.reserve(rects.size());
    if (SDL_MUSTLOCK(m_surface) && SDL_LockSurface(m_surface) != 0)
        return;
    for (const scene::Rect& rect : rects) {
        const scene::Rect r = rect.intersected(bounds);
        if (r.empty())
            continue;
        const int x = static_cast<int>(r.left);
        const int y = static_cast<int>(r.top);
        const int w = static_cast<int>(r.width());
        const int h = static_cast<int>(r.height());
        auto* target = static_cast<std::uint8_t*>(m_surface->pixels) + static_cast<std::size_t>(y) * m_surface->pitch
            + static_cast<std::size_t>(x) * m_surface->format->BytesPerPixel;
        const scene::Pixel* source = frame.row(y) + x;
        if (m_surface->format->format == SDL_PIXELFORMAT_RGB888) {
            // The frame's own 0x00RRGGBB layout: rows are copied as they are.
            for (int row = 0; row < h; ++row)
                std::memcpy(target + static_cast<std::size_t>(row) * m_surface->pitch, source + row * frame.width(),
                    static_cast<std::size_t>(w) * sizeof(scene::Pixel));
        } else {
            SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, source, frame.width() * static_cast<int>(sizeof(scene::Pixel)),
                m_surface->format->format, target, m_surface->pitch);
        }
        updated.push_back({x, y, w, h});
    }
    if (SDL_MUSTLOCK(m_surface))
        SDL_UnlockSurface(m_surface);
    if (!updated.empty()) {
        SDL_UpdateWindowSurfaceRects(m_window, updated.data(), static_cast<int>(updated.size()));
        // Waiting for the server to take the pixels may have read events.
        m_xTouched = true;
    }
}

void X11Backend::showError(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << std::endl;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), m_window);
}

} // namespace platform
