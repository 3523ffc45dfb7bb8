#pragma once

#include "codec/Icon.h"
#include "app/core/Platform.h"

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct _XDisplay;

namespace app {

// The screen's pixel density: the X resource Xft.dpi, 96 when it is not set
// (the X server's own idea of its size is often made up, so SDL's is not used).
int readPixelsPerInch();

// The top-level window, as the program needs it.
struct WindowSpec {
    std::string caption;          // the window's own title
    int left = 0;                 // outer top-left corner on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string applicationTitle; // the class hint that names the program
    const codec::IconImage* icon = nullptr;
};

// A modal error box, also written to stderr so that it shows in logs and
// where no one can click it away.
void showErrorBox(const std::string& title, const std::string& text);

// The loop's platform on SDL with X11. Expects SDL's video subsystem to be
// initialised on the X11 driver, and deadlines on CLOCK_MONOTONIC (RealClock).
class SdlPlatform final : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Creates the window hidden; throws std::runtime_error when it cannot.
    void createWindow(const WindowSpec& spec);
    // Shows it in the normal state.
    void show();
    void hide();
    void destroyWindow();

    WindowEvents pollEvents() override;
    void waitUntil(std::optional<Time> deadline) override;
    void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) override;
    void showError(const std::string& title, const std::string& text) override;

private:
    void fetchSurface();
    void closeDescriptors();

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

} // namespace app
