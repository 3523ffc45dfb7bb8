#pragma once

#include "app/Backend.h"

namespace platform::template_ {

// Where a new backend starts: copy this folder to platform/<name>/, rename
// the class, and fill in each member so that it meets the clause of the
// contract in app/Backend.h that its comment names. Until a member is
// written it raises a base::Error of kind Internal that says which one, so
// a half-done backend fails loudly, never quietly. Opening it says that no
// window system is behind it: a program built on it ends at once with one
// line and exit code 1, as one without a display does.
//
// It is built with every build, so that it keeps up with the contract.
// (The namespace has its trailing "_" because "template" is a keyword.)
class TemplateBackend final : public app::Backend {
public:
    // Opening. Connect to the window system and take what the waits watch
    // (on Linux, a platform/linux Waiter made first, before anything can
    // start a thread). Throw app::BackendUnavailable when there is no
    // display, a base::Error of kind System naming the cause for anything
    // else that keeps it from opening.
    TemplateBackend();

    // Clock. The one clock of the run: now() never goes back, and
    // waitUntil() takes its moments (on Linux, the Waiter's RealClock).
    const app::Clock& clock() const override;
    // The screen's pixel density, for the scene's density check; 96 where
    // the system cannot say.
    int pixelsPerInch() override;
    // Termination. True from the moment a request from outside to end
    // (SIGTERM, SIGINT; a page going away) has come, and for good.
    bool terminationRequested() override;

    // Window. Make the window hidden with the request's caption, place,
    // client size, class name and icon; throw a base::Error naming the
    // reason when it cannot, with nothing left on the screen.
    void createWindow(const app::WindowRequest& request) override;
    // Window. Map it in the normal state.
    void showWindow() override;
    // Window. Unmap it; nothing without a window.
    void hideWindow() override;
    // Window. Destroy it; may be called twice, and without a window.
    void destroyWindow() override;

    // Visibility and termination. Take every pending event without waiting:
    // closeRequested for a close or a termination request, exposed when part
    // of the window must be drawn again, resized with the new client size,
    // visible only when whether any of it can be seen has changed.
    app::WindowEvents pollEvents() override;
    // Waits. Return once the clock reaches `deadline` (never without one),
    // or earlier for a pending window event or termination request; sleep
    // meanwhile, never poll.
    void waitUntil(std::optional<app::Time> deadline) override;
    // Presenting. Copy exactly `damage` (clipped to the frame) to the same
    // place in the window and hand it to the window system before
    // returning; keep no pixels and no rectangles for later.
    void present(const scene::FrameBuffer& frame, const scene::Region& damage) override;
    // Errors. A modal box with the title, the text and an OK button, owned
    // by the window while there is one; return once it is closed. Write the
    // text nowhere else: the entry decides where errors are also written.
    void showError(const std::string& title, const std::string& text) override;
};

} // namespace platform::template_
