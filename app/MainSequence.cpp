#include "app/MainSequence.h"

#include "app/EventLoop.h"
#include "app/Shell.h"
#include "app/StorySession.h"
#include "codec/Icon.h"
#include "scene/Error.h"

#include <dlfcn.h>
#include <iostream>
#include <memory>
#include <new>
#include <unistd.h>

namespace app {

std::string executablePath(int argc, char** argv)
{
    if (argc > 0 && argv[0] && argv[0][0] != '\0')
        return argv[0];
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("prechod");
}

namespace {

// The place of an address inside the module that holds it: the same for
// every run of a position-independent program, and what addr2line takes.
std::uint32_t moduleOffset(const void* address)
{
    Dl_info info{};
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (address && dladdr(address, &info) && info.dli_fbase)
        return static_cast<std::uint32_t>(at - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return static_cast<std::uint32_t>(at);
}

std::optional<WindowIcon> applicationIcon(const scene::Resources* resources)
{
    const auto bytes = resources ? resources->find("MAINICON") : std::nullopt;
    if (!bytes) {
        std::cerr << "MAINICON: resource not found; the window keeps the default icon" << std::endl;
        return std::nullopt;
    }
    std::string error;
    std::optional<codec::IconImage> icon = codec::decodeIcon(*bytes, 32, &error);
    if (!icon) {
        std::cerr << "MAINICON: " << error << "; the window keeps the default icon" << std::endl;
        return std::nullopt;
    }
    return WindowIcon{icon->width, icon->height, std::move(icon->pixels)};
}

// Renders every caption once while nothing is due yet, so that a caption
// shown during the story ("Happy End" fills the window) costs no glyph
// rendering in the redraw that shows it.
void prerenderCaptions(const scene::TForm& form, scene::TextEngine& text)
{
    for (const scene::TControl* element : form.elements())
        if (const auto* label = dynamic_cast<const scene::TLabel*>(element))
            text.render(label->fontSpec(), label->Caption());
}

// Everything that lives from start-up to exit, in the order it is made.
struct Running {
    std::unique_ptr<scene::TextEngine> text;
    std::unique_ptr<StorySession> session;
    bool shown = false; // false when start-up was asked to end
};

// Shows the "Application Error" box for an error raised before the loop
// runs; the window, if it was made, goes first.
void reportStartupError(Backend& backend, const std::string& module, std::string_view kind, const void* address,
    const std::string& message)
{
    backend.destroyWindow();
    backend.showError("Application Error", startupErrorText(kind, module, moduleOffset(address), message));
}

// Puts the story together and shows its window. Throws what start-up
// raises. A termination request ends it as a close would, at the next of
// its steps: the window is not shown and no tick is handled.
Running startUp(const Program& program, Backend& backend, const std::string& title, const ProgramHooks& hooks)
{
    Running running;
    if (backend.terminationRequested())
        return running;
    const int pixelsPerInch = backend.pixelsPerInch();
    const std::optional<WindowIcon> icon = applicationIcon(program.resources);
    running.text = program.makeTextEngine();
    // The form's first timers start in here: t = 0.
    running.session = std::make_unique<StorySession>(
        backend, *running.text, program.createForm, pixelsPerInch, hooks.changes);
    StorySession& session = *running.session;
    if (backend.terminationRequested())
        return running;
    session.loop().setApplicationTitle(title);
    const scene::TForm& form = session.form();
    prerenderCaptions(form, *running.text);
    backend.createWindow(
        {form.Caption, form.Left, form.Top, form.currentClientWidth(), form.currentClientHeight(), title, icon ? &*icon : nullptr});
    if (backend.terminationRequested())
        return running;
    for (LoopObserver* observer : hooks.observers)
        session.loop().addObserver(*observer);
    if (hooks.started)
        hooks.started(session);
    if (backend.terminationRequested())
        return running;
    backend.showWindow();
    session.form().invalidateAll();
    running.shown = true;
    return running;
}

// Runs the loop until the window is closed or `until` is reached.
void play(StorySession& session, const std::string& title, std::optional<Time> until)
{
    std::optional<Time> limit;
    if (until && session.loop().origin())
        limit = *session.loop().origin() + milliseconds(*until);
    for (;;) {
        try {
            session.loop().run(limit);
            return;
        } catch (const std::exception& e) {
            // Whatever escapes the loop is shown like a handler's error, and
            // the loop goes on.
            session.backend().showError(title, withClosingPeriod(e.what()));
        }
    }
}

} // namespace

int runProgram(const Program& program, int argc, char** argv, const ProgramHooks& hooks)
{
    const std::string executable = executablePath(argc, argv);
    const std::string module = moduleFileName(executable);
    const std::string title = applicationTitle(executable);

    std::unique_ptr<Backend> backend;
    try {
        backend = program.openBackend();
    } catch (const BackendUnavailable& e) {
        std::cerr << module << ": " << e.what() << std::endl;
        return 1;
    }

    Running running;
    try {
        running = startUp(program, *backend, title, hooks);
    } catch (const scene::Error& e) {
        reportStartupError(*backend, module, e.kind(), e.address(), e.what());
        return 1;
    } catch (const std::bad_alloc& e) {
        reportStartupError(*backend, module, "EOutOfMemory", nullptr, "Out of memory");
        return 1;
    } catch (const std::exception& e) {
        reportStartupError(*backend, module, "Exception", nullptr, e.what());
        return 1;
    }

    if (running.shown)
        play(*running.session, title, hooks.until);
    backend->hideWindow();
    backend->destroyWindow();
    return 0;
}

} // namespace app
