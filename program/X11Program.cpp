#include "program/X11Program.h"

#include "platform/linux/TerminationSignals.h"
#include "platform/posix/Locale.h"
#include "platform/x11/X11Backend.h"
#include "program/Executable.h"
#include "program/Prechod.h"

#include <X11/Xlib.h>

#include <utility>

namespace program {

app::Program x11Program(std::function<std::unique_ptr<scene::TextEngine>()> liveTextEngine)
{
    // Xlib is used on three threads at start-up (the density and the visual
    // are read on a connection of their own while SDL makes its own), so it
    // must be told before any thread starts. libX11 1.8 does it on its own.
    XInitThreads();
    return prechodProgram({
        .openBackend = [] { return std::make_unique<platform::X11Backend>(); },
        .liveTextEngine = std::move(liveTextEngine),
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .pixelsPerInchAhead = platform::readPixelsPerInch,
        // Termination requests stay the waiter's to take, on every thread.
        .threadStarts = platform::TerminationSignals::block,
        .lowerCase = platform::lowerCase,
    });
}

} // namespace program
