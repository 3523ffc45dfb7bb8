#include "platform/x11/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace platform {

namespace {

std::runtime_error sdlError(const std::string& what)
{
    return std::runtime_error(what + ": " + SDL_GetError());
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
        const std::runtime_error error = sdlError("The window is not an X11 window");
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

void X11Window::setIcon(const app::WindowIcon& icon)
{
    if (icon.pixels.empty())
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.pixels.data()),
        icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        throw sdlError("Cannot make the window icon");
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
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

} // namespace platform
