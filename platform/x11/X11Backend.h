#pragma once

#include "app/Backend.h"
#include "platform/common/WindowVisibility.h"
#include "platform/linux/Waiter.h"
#include "platform/x11/PixelDensity.h"
#include "platform/x11/PumpSchedule.h"
#include "platform/x11/SdlVideo.h"
#include "platform/x11/X11Presenter.h"
#include "platform/x11/X11Window.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_SysWMmsg;

namespace platform::x11 {

// The program's backend: an SDL2 window on X11 (X11Window), whose pixels go
// to the server through X11Presenter. It waits in the Linux waiter, which
// watches the X connection beside its timer and the termination signals;
// SIGTERM and SIGINT end the program as a close does.
//
// present() hands the pass's damage to the server and returns without
// waiting for the screen; the loop presents once a pass, so redraws due at
// the same moment reach the server together.
class X11Backend final : public app::Backend {
public:
    // Blocks SIGTERM and SIGINT, sets SDL's hints and opens the display;
    // throws app::BackendUnavailable when there is none. Make it before
    // anything else can start a thread, or block the signals before any
    // thread starts, as main does.
    X11Backend();
    ~X11Backend() override;
    X11Backend(const X11Backend&) = delete;
    X11Backend& operator=(const X11Backend&) = delete;

    const app::Clock& clock() const override { return m_waiter.clock(); }
    int pixelsPerInch() override { return readPixelsPerInch(); }
    bool terminationRequested() override { return m_waiter.terminationRequested(); }

    void createWindow(const app::WindowRequest& request) override;
    void showWindow() override;
    void hideWindow() override;
    void destroyWindow() override;

    app::WindowEvents pollEvents() override;
    void waitUntil(std::optional<app::Time> deadline) override;
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override;
    void showError(const std::string& title, const std::string& text) override;

private:
    void setUpWindow(const app::WindowRequest& request);
    void takeEvent(const SDL_Event& e, app::WindowEvents& events);
    void takeSystemEvent(const SDL_SysWMmsg& message);
    void takeWindowChange(const SDL_WindowEvent& change, app::WindowEvents& events);
    bool xEventsWaiting();
    bool onlyCompletionsCame();

    // First, so that the signals are blocked before SDL starts a thread.
    Waiter m_waiter;
    SdlVideo m_video;
    std::unique_ptr<X11Window> m_window;
    std::unique_ptr<X11Presenter> m_presenter;
    // Makes the window's icons, until the first present sets them.
    std::function<std::vector<app::WindowIcon>(std::optional<int>)> m_icons;
    common::WindowVisibility m_visibility;
    PumpSchedule m_pump;
};

} // namespace platform::x11
