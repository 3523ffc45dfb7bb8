#include "program/X11Program.h"

#include "platform/x11/X11Backend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "program/Executable.h"
#include "text/TtfTextEngine.h"

namespace program {

app::Program x11Program()
{
    static const prechod::EmbeddedResources resources;
    return {
        .openBackend = [] { return std::make_unique<platform::X11Backend>(); },
        .makeTextEngine = [] { return std::make_unique<text::TtfTextEngine>(); },
        .createForm = prechod::createForm1,
        .loadIcons = [] { return resourceIcons(resources, "THEMEICONS", "MAINICON"); },
        .executablePath = executablePath,
        .moduleOffset = moduleOffset,
        .pixelsPerInchAhead = platform::readPixelsPerInch,
    };
}

} // namespace program
