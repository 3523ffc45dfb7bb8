// prechod: the story of Form1 in a window on X11. The one place that names
// both the story and the system it runs on.
#include "app/MainSequence.h"
#include "platform/x11/X11Backend.h"
#include "prechod/Resources.h"
#include "prechod/TForm1.h"
#include "text/TtfTextEngine.h"

int main(int argc, char** argv)
{
    static const prechod::EmbeddedResources resources;
    const app::Program program{
        [] { return std::make_unique<platform::X11Backend>(); },
        [] { return std::make_unique<text::TtfTextEngine>(); },
        prechod::createForm1,
        &resources,
    };
    return app::runProgram(program, argc, argv);
}
