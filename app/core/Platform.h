#pragma once

#include "app/core/Clock.h"
#include "scene/FrameBuffer.h"

#include <optional>
#include <span>
#include <string>

namespace app {

// What the window system told the loop since it last asked.
struct WindowEvents {
    bool closeRequested = false;
    bool exposed = false;                         // part of the window must be drawn again
    std::optional<std::pair<int, int>> resized;   // the client area's new size
};

// The thin layer between the loop and the window system.
class Platform {
public:
    virtual ~Platform() = default;
    // Takes every pending window event, without waiting.
    virtual WindowEvents pollEvents() = 0;
    // Blocks until a window event is pending or the clock reaches `deadline`
    // (for ever without one).
    virtual void waitUntil(std::optional<Time> deadline) = 0;
    // Copies the given rectangles of the composed picture to the screen.
    virtual void present(const scene::FrameBuffer& frame, std::span<const scene::Rect> rects) = 0;
    // A modal error box with an OK button.
    virtual void showError(const std::string& title, const std::string& text) = 0;
};

} // namespace app
