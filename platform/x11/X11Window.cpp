#include "platform/x11/X11Window.h"

#include "base/Error.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

namespace platform::x11 {

namespace {

base::Error sdlError(const std::string& what)
{
    return base::Error(base::ErrorKind::System, what + ": " + SDL_GetError());
}

} // namespace

X11Window::X11Window(const app::WindowRequest& request)
{
    m_window = SDL_CreateWindow(request.caption.c_str(), request.left, request.top, request.clientWidth,
        request.clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!m_window)
        throw sdlError("Cannot create the window");
    m_id = SDL_GetWindowID(m_window);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11) {
        const base::Error error = sdlError("The window is not an X11 window");
        SDL_DestroyWindow(m_window);
        throw error;
    }
    m_display = info.info.x11.display;
    m_xWindow = info.info.x11.window;
    dropWindowGroup();
}

// SDL names a window group in WM_HINTS whose leader is no window at all (a
// number SDL makes from its process id and an address), so a window manager
// or task bar that looks the leader up finds nothing. The program has one
// window and no group: the hint goes, the others stay.
void X11Window::dropWindowGroup()
{
    XWMHints* hints = XGetWMHints(m_display, m_xWindow);
    if (!hints)
        return;
    if (hints->flags & WindowGroupHint) {
        hints->flags &= ~WindowGroupHint;
        hints->window_group = None;
        XSetWMHints(m_display, m_xWindow, hints);
    }
    XFree(hints);
}

X11Window::~X11Window()
{
    SDL_DestroyWindow(m_window);
}

int X11Window::connection() const
{
    return ConnectionNumber(m_display);
}

void X11Window::selectVisibilityEvents()
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, m_xWindow, &attributes);
    XSelectInput(m_display, m_xWindow, attributes.your_event_mask | VisibilityChangeMask);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11Window::setClassHint(const std::string& name)
{
    std::string both = name;
    XClassHint hint{both.data(), both.data()};
    XSetClassHint(m_display, m_xWindow, &hint);
}

// _NET_WM_ICON: for each image its width, its height, then its pixels as
// 0xAARRGGBB, row by row from the top; 32-bit items, which Xlib takes as
// longs. SDL's own call names one image only, so the property is written
// here. Images that do not match their size are left out; when the whole
// list is more than one request can carry, the largest images go first.
void X11Window::setIcons(std::span<const app::WindowIcon> icons)
{
    std::vector<const app::WindowIcon*> images;
    for (const app::WindowIcon& icon : icons) {
        if (icon.width > 0 && icon.height > 0
            && icon.pixels.size() == static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
            images.push_back(&icon);
    }
    long maxRequest = XExtendedMaxRequestSize(m_display);
    if (maxRequest == 0)
        maxRequest = XMaxRequestSize(m_display);
    // In 4-byte units; the request's own fields take 7 of them at most.
    const std::size_t room = maxRequest > 7 ? static_cast<std::size_t>(maxRequest - 7) : 0;
    const auto items = [&images] {
        std::size_t n = 0;
        for (const app::WindowIcon* icon : images)
            n += 2 + icon->pixels.size();
        return n;
    };
    while (!images.empty() && items() > room) {
        const auto largest = std::max_element(images.begin(), images.end(),
            [](const app::WindowIcon* a, const app::WindowIcon* b) { return a->pixels.size() < b->pixels.size(); });
        images.erase(largest);
    }
    if (images.empty())
        return;
    std::vector<long> data;
    data.reserve(items());
    for (const app::WindowIcon* icon : images) {
        data.push_back(icon->width);
        data.push_back(icon->height);
        for (std::uint32_t p : icon->pixels)
            data.push_back(static_cast<long>(p));
    }
    const Atom netWmIcon = XInternAtom(m_display, "_NET_WM_ICON", False);
    XChangeProperty(m_display, m_xWindow, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
}

void X11Window::show()
{
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void X11Window::hide()
{
    SDL_HideWindow(m_window);
}

} // namespace platform::x11
