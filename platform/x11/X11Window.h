#pragma once

#include "app/Backend.h"

#include <span>
#include <string>

struct SDL_Window;
struct _XDisplay;

namespace platform::x11 {

// The program's top-level window: an SDL window and the X window under it,
// with the X properties that SDL does not set as the program needs them.
class X11Window {
public:
    // Creates the window hidden, at the requested place and client size;
    // throws base::Error when it cannot.
    explicit X11Window(const app::WindowRequest& request);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    unsigned id() const { return m_id; }
    SDL_Window* sdlWindow() const { return m_window; }
    _XDisplay* display() const { return m_display; } // SDL's connection, borrowed
    unsigned long xWindow() const { return m_xWindow; }
    // The X connection's descriptor, to wait on.
    int connection() const;

    // Asks for visibility changes, which tell when the window is covered;
    // SDL selects the rest, and hands each X event on.
    void selectVisibilityEvents();
    // The class hint that names the program to the desktop; set before the
    // window is first mapped. SDL's own hint for it has no effect here.
    void setClassHint(const std::string& name);
    // Names the icon's images in _NET_WM_ICON, every size at once; none
    // leaves the property as it is.
    void setIcons(std::span<const app::WindowIcon> icons);

    void show();
    void hide();

private:
    void dropWindowGroup();

    SDL_Window* m_window = nullptr;
    unsigned m_id = 0;
    _XDisplay* m_display = nullptr;
    unsigned long m_xWindow = 0;
};

} // namespace platform::x11
