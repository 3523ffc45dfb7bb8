#pragma once

#include "app/Backend.h"
#include "platform/x11/RealClock.h"
#include "platform/x11/TerminationSignals.h"
#include "platform/x11/X11Presenter.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct _XDisplay;
union SDL_Event;

namespace platform {

// The screen's pixel density: the X resource Xft.dpi, 96 when it is not set
// (the X server's own idea of its size is often made up, so SDL's is not used).
int readPixelsPerInch();

// The program's backend: an SDL2 window on X11, waits in epoll on the X
// connection, an absolute timerfd on CLOCK_MONOTONIC (RealClock) and a
// signalfd for SIGTERM and SIGINT, which end the program as a close does.
// The pixels go to the server through X11Presenter. Error boxes are also
// written to stderr, so that they show in logs and where no one can click
// them away.
class X11Backend final : public app::Backend {
public:
    // Blocks SIGTERM and SIGINT, sets SDL's hints and opens the display;
    // throws app::BackendUnavailable when there is none. Make it before
    // anything else can start a thread.
    explicit X11Backend(X11Presenter::Transport transport = X11Presenter::Transport::SharedMemory);
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    const app::Clock& clock() const override { return m_clock; }
    int pixelsPerInch() override { return readPixelsPerInch(); }
    bool terminationRequested() override { return m_signals.received(); }

    void createWindow(const app::WindowSpec& spec) override;
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) override;
    void showError(const std::string& title, const std::string& text) override;

    // The presenter of the window, while there is one (for measurements).
    const X11Presenter* presenter() const { return m_presenter.get(); }

private:
    void openDescriptors();
    void closeDescriptors();
    void setUpWindow(const app::WindowSpec& spec);
    void takeWindowEvent(const SDL_Event& e, app::WindowEvents& events);
    bool xEventsWaiting();
    bool visible() const { return m_mapped && !m_minimized && !m_obscured; }

    // First, so that the signals are blocked before SDL starts a thread.
    TerminationSignals m_signals;
    RealClock m_clock;
    X11Presenter::Transport m_transport;
    SDL_Window* m_window = nullptr;
    unsigned m_windowId = 0;
    unsigned long m_xWindow = 0;
    _XDisplay* m_display = nullptr; // SDL's connection, borrowed
    std::unique_ptr<X11Presenter> m_presenter;
    int m_displayFd = -1;
    int m_timerFd = -1;
    int m_epollFd = -1;
    bool m_timerArmed = false;
    bool m_signalsReady = true; // the signalfd may hold one: looked at on the first poll
    // What can be seen of the window, and what the loop was last told.
    bool m_mapped = false;
    bool m_minimized = false;
    bool m_obscured = false;
    bool m_reportedVisible = false;
    // Whether SDL's event pump may find something (see pollEvents), and
    // whether Xlib may hold read events that a poll of the socket misses.
    static constexpr int kPumpEveryPasses = 64;
    bool m_pumpWanted = true;
    bool m_xTouched = true;
    int m_passesSincePump = 0;
};

} // namespace platform
