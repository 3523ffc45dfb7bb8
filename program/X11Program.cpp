#include "program/X11Program.h"

#include "platform/linux/TerminationSignals.h"
#include "platform/x11/X11Backend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "program/Executable.h"
#include "text/TtfTextEngine.h"

#include <future>
#include <memory>

namespace program {

namespace {

// Starts `make` on a thread of its own now and hands its result (or what it
// threw) to the one caller of the returned function. Start-up work that needs
// neither the X server nor the scene goes this way: fontconfig reading its
// configuration and caches (about 20 ms) and the icon's decoding then happen
// while SDL connects to the server, and the first picture comes sooner.
template <typename T>
std::function<T()> startedNow(T (*make)())
{
    auto result = std::make_shared<std::future<T>>(std::async(std::launch::async, [make] {
        // Inherited from main, which blocks them first; repeated for a
        // caller that has not, so that a termination signal is never this
        // thread's to take.
        platform::TerminationSignals::block();
        return make();
    }));
    return [result] { return result->get(); };
}

std::unique_ptr<scene::TextEngine> makeTextEngine()
{
    return std::make_unique<text::TtfTextEngine>();
}

const prechod::EmbeddedResources& resources()
{
    static const prechod::EmbeddedResources embedded;
    return embedded;
}

std::vector<app::WindowIcon> loadIcons()
{
    return resourceIcons(resources(), "THEMEICONS", "MAINICON");
}

} // namespace

app::Program x11Program()
{
    resources();
    return {
        .openBackend = [] { return std::make_unique<platform::X11Backend>(); },
        .makeTextEngine = startedNow(makeTextEngine),
        .createForm = prechod::createForm1,
        .loadIcons = startedNow(loadIcons),
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
    };
}

} // namespace program
