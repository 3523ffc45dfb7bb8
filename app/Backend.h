#pragma once

#include "app/Clock.h"
#include "scene/FrameBuffer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// What the window system told the loop since it last asked.
struct WindowEvents {
    bool closeRequested = false;
    bool exposed = false;                         // part of the window must be drawn again
    std::optional<std::pair<int, int>> resized;   // the client area's new size
    // Whether any of the client area can be seen now, when that changed:
    // false while minimised, unmapped or fully covered by other windows.
    std::optional<bool> visible;
};

// One image of the window's icon, row by row from the top, 0xAARRGGBB.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The top-level window, as the program needs it.
struct WindowRequest {
    std::string caption;          // the window's own title
    int left = 0;                 // outer top-left corner on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string applicationTitle; // the class hint that names the program
    const WindowIcon* icon = nullptr;
};

// No display to run on: the program says so in one line and ends.
class BackendUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the program's main sequence and its loop need from the system
// they run on: a real window on the real clock, or none on a virtual one.
class Backend {
public:
    virtual ~Backend() = default;

    // The clock whose moments waitUntil() takes.
    virtual const Clock& clock() const = 0;
    // The screen's pixel density, for the scene's density check.
    virtual int pixelsPerInch() = 0;
    // Whether the program has been asked from outside to end (SIGTERM,
    // SIGINT). Start-up looks between its steps; once the loop runs,
    // pollEvents() reports it as a close request.
    virtual bool terminationRequested() = 0;

    // Creates the window hidden; throws std::runtime_error when it cannot.
    virtual void createWindow(const WindowRequest& request) = 0;
    // Shows it in the normal state.
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void destroyWindow() = 0;

    // Takes every pending window event, without waiting.
    virtual WindowEvents pollEvents() = 0;
    // Blocks until a window event is pending or the clock reaches `deadline`
    // (for ever without one).
    virtual void waitUntil(std::optional<Time> deadline) = 0;
    // Copies the given rectangles of the composed picture to the screen.
    virtual void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) = 0;
    // A modal error box with an OK button, owned by the window if there is one.
    virtual void showError(const std::string& title, const std::string& text) = 0;
};

} // namespace app
