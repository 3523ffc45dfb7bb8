#include "program/x11/X11Program.h"

#include "platform/posix/Locale.h"
#include "platform/x11/X11Backend.h"
#include "program/x11/Executable.h"
#include "program/Prechod.h"

#include <iostream>
#include <utility>

namespace program {

app::Program x11Program(std::function<std::unique_ptr<scene::TextEngine>()> liveTextEngine)
{
    // Start-up stays on one thread: once a process has had a second one,
    // the C library locks a stream at every getc, and libX11 reads the input
    // method's Compose table (thousands of lines) with getc as SDL opens the
    // display; that alone took longer than the story's preparation could
    // save by running beside it on a 2-core machine.
    // The live engine is handed each font's size in pixels: it needs no
    // density of its own.
    std::function<std::unique_ptr<scene::TextEngine>(int)> live;
    if (liveTextEngine)
        live = [make = std::move(liveTextEngine)](int) { return make(); };
    return prechodProgram({
        .openBackend = [] { return std::make_unique<platform::x11::X11Backend>(); },
        .makeTextEngine = std::move(live),
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .lowerCase = platform::posix::lowerCase,
        // stderr keeps each line of a box whole, for logs, for grep and for
        // where no one can click the box away.
        .echo = [](const std::string& report) { std::cerr << report << std::endl; },
    });
}

} // namespace program
