#pragma once

#include "app/Backend.h"
#include "platform/x11/RealClock.h"

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct _XDisplay;

namespace platform {

// The screen's pixel density: the X resource Xft.dpi, 96 when it is not set
// (the X server's own idea of its size is often made up, so SDL's is not used).
int readPixelsPerInch();

// The program's backend: an SDL2 window on X11, waits in epoll on the X
// connection and an absolute timerfd, on CLOCK_MONOTONIC (RealClock).
// Error boxes are also written to stderr, so that they show in logs and
// where no one can click them away.
class X11Backend final : public app::Backend {
public:
    // Sets SDL's hints and opens the display; throws app::BackendUnavailable
    // when there is none.
    X11Backend();
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    const app::Clock& clock() const override { return m_clock; }
    int pixelsPerInch() override { return readPixelsPerInch(); }

    void createWindow(const app::WindowSpec& spec) override;
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) override;
    void showError(const std::string& title, const std::string& text) override;

private:
    void openDescriptors();
    void fetchSurface();
    void closeDescriptors();

    RealClock m_clock;
    SDL_Window* m_window = nullptr;
    unsigned m_windowId = 0;
    SDL_Surface* m_surface = nullptr;
    _XDisplay* m_display = nullptr; // SDL's connection, borrowed
    int m_displayFd = -1;
    int m_timerFd = -1;
    int m_epollFd = -1;
    bool m_timerArmed = false;
    // Whether SDL's event pump may find something (see pollEvents), and
    // whether Xlib may hold read events that a poll of the socket misses.
    static constexpr int kPumpEveryPasses = 64;
    bool m_pumpWanted = true;
    bool m_xTouched = true;
    int m_passesSincePump = 0;
};

} // namespace platform
