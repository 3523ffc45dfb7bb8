#include "app/sdl/Program.h"

#include "codec/Icon.h"
#include "app/core/Shell.h"
#include "app/sdl/RealClock.h"
#include "app/sdl/SdlPlatform.h"
#include "scene/Error.h"
#include "scene/FrameBuffer.h"
#include "scene/Resources.h"
#include "text/TtfTextEngine.h"

#include <SDL.h>

#include <cstdlib>
#include <dlfcn.h>
#include <iostream>
#include <memory>
#include <new>
#include <unistd.h>

namespace app {

namespace {

std::string executablePath(int argc, char** argv)
{
    if (argc > 0 && argv[0] && argv[0][0] != '\0')
        return argv[0];
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("prechod");
}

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

std::optional<codec::IconImage> applicationIcon()
{
    const auto bytes = scene::EmbeddedResources().find("MAINICON");
    if (!bytes) {
        std::cerr << "MAINICON: resource not found; the window keeps the default icon" << std::endl;
        return std::nullopt;
    }
    std::string error;
    std::optional<codec::IconImage> icon = codec::decodeIcon(*bytes, 32, &error);
    if (!icon)
        std::cerr << "MAINICON: " << error << "; the window keeps the default icon" << std::endl;
    return icon;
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

// Everything that lives from start-up to exit, in the order it is made;
// the form goes first, before the loop whose timers it holds.
struct Session {
    text::TtfTextEngine text;
    RealClock clock;
    SdlPlatform platform;
    EventLoop loop{clock, platform};
    scene::FrameBuffer frame;
    std::unique_ptr<prechod::TForm1> form;
};

struct SdlQuit {
    ~SdlQuit() { SDL_Quit(); }
};

void reportStartupError(const std::string& module, std::string_view kind, const void* address,
    const std::string& message)
{
    showErrorBox("Application Error", startupErrorText(kind, module, moduleOffset(address), message));
}

} // namespace

int runProgram(int argc, char** argv, const ProgramHooks& hooks)
{
    const std::string executable = executablePath(argc, argv);
    const std::string module = moduleFileName(executable);

    // The program waits on the X connection itself, so X11 it is, whatever
    // SDL would pick on its own.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // A window like any other: it does not keep the screen saver away, the
    // more so as the program stays on its last picture for ever.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // Only the display's name is read here, to say which one failed.
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::cerr << module << ": cannot open the X display \"" << display << "\" (" << SDL_GetError() << ")";
        else
            std::cerr << module << ": cannot open the X display: DISPLAY is not set";
        std::cerr << std::endl;
        return 1;
    }
    SdlQuit quit;

    std::unique_ptr<Session> session;
    try {
        const int pixelsPerInch = readPixelsPerInch();
        const std::string title = applicationTitle(executable);
        const std::optional<codec::IconImage> icon = applicationIcon();
        session = std::make_unique<Session>();
        session->loop.setApplicationTitle(title);
        // Timer1 and Timer4 start in here: t = 0.
        session->form = prechod::createForm1(
            {nullptr, &session->text, &session->loop, hooks.observer, pixelsPerInch});
        prechod::TForm1& form = *session->form;
        prerenderCaptions(form, session->text);
        session->platform.createWindow(
            {form.Caption, form.Left, form.Top, form.clientWidth(), form.clientHeight(), title, icon ? &*icon : nullptr});
        session->loop.attach(form, session->frame);
        if (hooks.attached)
            hooks.attached(session->loop, form);
        session->platform.show();
        form.invalidateAll();
    } catch (const scene::Error& e) {
        reportStartupError(module, e.kind(), e.address(), e.what());
        return 1;
    } catch (const std::bad_alloc& e) {
        reportStartupError(module, "EOutOfMemory", nullptr, "Out of memory");
        return 1;
    } catch (const std::exception& e) {
        reportStartupError(module, "Exception", nullptr, e.what());
        return 1;
    }

    std::optional<Time> limit;
    if (hooks.until && session->loop.origin())
        limit = *session->loop.origin() + milliseconds(*hooks.until);
    for (;;) {
        try {
            session->loop.run(limit);
            break;
        } catch (const std::exception& e) {
            // Whatever escapes the loop is shown like a handler's error, and
            // the loop goes on.
            session->platform.showError(applicationTitle(executable), withClosingPeriod(e.what()));
        }
    }

    session->platform.hide();
    session->platform.destroyWindow();
    session->form->destroyComponents();
    return 0;
}

} // namespace app
