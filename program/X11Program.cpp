#include "program/X11Program.h"

#include "platform/x11/X11Backend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "text/TtfTextEngine.h"

namespace program {

app::Program x11Program()
{
    static const prechod::EmbeddedResources resources;
    return {
        [] { return std::make_unique<platform::X11Backend>(); },
        [] { return std::make_unique<text::TtfTextEngine>(); },
        prechod::createForm1,
        &resources,
    };
}

} // namespace program
