#pragma once

#include "app/Clock.h"
#include "base/Error.h"
#include "scene/FrameBuffer.h"
#include "scene/Region.h"

#include <cstdint>
#include <functional>
#include <optional>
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
// The icon may come at several sizes; the window system picks among them.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The top-level window that the program asks the backend for.
struct WindowRequest {
    std::string caption;          // the window's own title
    int left = 0;                 // outer top-left corner on the screen
    int top = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::string applicationTitle; // the class hint that names the program
    // Makes the icon's images, when the backend sets them (not before the
    // first picture where it can wait); none, or none made, keeps the default.
    // Given a size, it may make only the image nearest that size (the larger
    // of two equally near): a backend that shows one image asks so, and the
    // others are never decoded.
    std::function<std::vector<WindowIcon>(std::optional<int> nearest)> icons;

    // What `icons` makes; none without it.
    std::vector<WindowIcon> iconImages(std::optional<int> nearest = std::nullopt) const
    {
        return icons ? icons(nearest) : std::vector<WindowIcon>{};
    }
};

// No display to run on (kind NoDisplay): the program says so in one line and
// ends, as it does for every error that keeps a backend from opening.
class BackendUnavailable : public base::Error {
public:
    explicit BackendUnavailable(const std::string& message)
        : base::Error(base::ErrorKind::NoDisplay, message)
    {
    }
};

// Where the program writes its errors as well as showing them (stderr on a
// desktop): the entry chooses it once, and the main sequence and the loop
// call it, never a backend or a library. One call is one report; its text
// may hold line breaks.
using ErrorEcho = std::function<void(const std::string& report)>;

// Everything the program's main sequence and its loop need from the system
// they run on: a real window on the real clock, or none on a virtual one.
//
// The contract, for the author of a new backend (each backend is a folder
// under platform/, chosen in one place: program/<system>/ for the program, the
// replay tool for its headless run; tests/conformance/ checks every backend
// that can run on the machine against what follows):
// - Clock. clock() is the one clock of the run: waitUntil() takes its
//   moments, and now() never goes back. A backend on Linux takes the real
//   monotonic clock from platform/linux (RealClock).
// - Waits. waitUntil(deadline) returns once the clock has reached the
//   deadline, or earlier when a window event or a termination request is
//   pending (or a signal handler interrupted it; the loop then looks again
//   and waits anew); it never returns early otherwise, and it sleeps while
//   it waits (no busy loop, no polling with short timeouts). A backend on
//   Linux waits in platform/linux's Waiter and hands it the descriptors it
//   watches. A backend with no outside world (headless) may throw a
//   base::Error of kind Internal for a wait without a deadline: nothing
//   could end it.
// - Visibility. pollEvents() sets `visible` when whether any of the client
//   area can be seen has changed (minimised, unmapped, fully covered, or a
//   page in a background tab), and only then; until the first report the
//   loop takes the window as visible. A backend that cannot tell never
//   reports it.
// - Termination. A request from outside to end (SIGTERM, SIGINT on Linux;
//   the page going away in a browser) is a close: terminationRequested()
//   turns true and stays true, and the next pollEvents() reports
//   closeRequested, so the program ends with exit code 0. It is looked at
//   from the first moment the backend exists; `main` of the program makes
//   sure nothing is lost before that.
// - Presenting. The loop runs in passes: it reads the clock, takes the
//   window's events, handles the ticks due by then (composing each one's
//   redraw into the frame), and then presents, once, the pass's damage:
//   the region it redrew, or the whole client area when the picture was
//   lost. Only then does it wait. An error box, which waits for a click,
//   comes after a present of what the pass has redrawn so far. present()
//   copies exactly that region of the frame (clipped to the frame) to the
//   same place in the window, and nothing else: what lies outside it stays
//   as it was. It hands the pixels on to the window system before it
//   returns (it may leave the drawing to the system, but not wait for the
//   screen), and it keeps no rectangles and no frame for later: the frame
//   may change as soon as it returns, and nothing is left for a wait, a
//   box or a hide to send.
// - Errors. Every failure a backend raises is a base::Error (base/Error.h)
//   whose text names the real cause, in the words the user reads: kind
//   NoDisplay (BackendUnavailable) when there is no window system to open,
//   System when the system refuses what was asked (a descriptor, a timer,
//   a window). Opening (the constructor) may fail with either, and the
//   program then ends with one line and exit code 1; what a backend raises
//   later ends in an error box like any other error. showError() shows a modal box with an OK
//   button, owned by the window while there is one, and returns once it is
//   closed; it writes nothing anywhere else (the entry chooses where the
//   program's errors are also written: ErrorEcho). Start-up errors come
//   here after destroyWindow().
// - Window. createWindow() makes the window hidden, with the request's
//   caption, place, client size, class name and icon, and throws a
//   base::Error (with a reason for the error box) when it cannot;
//   showWindow() maps it in the normal state; destroyWindow() may be called
//   twice and without a window.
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

    // Creates the window hidden; throws base::Error when it cannot.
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
    // Copies the pass's damage of the composed picture to the window, now.
    virtual void present(const scene::FrameBuffer& frame, const scene::Region& damage) = 0;
    // A modal error box with an OK button, owned by the window if there is one.
    virtual void showError(const std::string& title, const std::string& text) = 0;
};

} // namespace app
