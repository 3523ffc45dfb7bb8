// prechod: the story of Form1 in a window on X11.
#include "platform/linux/TerminationSignals.h"
#include "program/x11/TextModule.h"
#include "program/x11/X11Program.h"

namespace {

// `prechod` (launcher.cpp) has blocked them before this program is loaded.
// Started by itself, it blocks them here: the executable's pre-initialisers
// run once the dynamic loader has mapped and relocated every library, before
// any library's constructors and before main, and from here on a SIGTERM or
// SIGINT waits for the signalfd and ends the program as a close does,
// whichever step of start-up it comes in. block() uses nothing but the C
// library, which is ready by then.
void blockTerminationSignals(int, char**, char**)
{
    platform::TerminationSignals::block();
}

[[gnu::section(".preinit_array"), gnu::used]] void (*g_blockEarly)(int, char**, char**) =
    blockTerminationSignals;

} // namespace

int main(int argc, char** argv)
{
    // Already done before main; cheap to repeat, and it keeps the signals
    // blocked should the pre-initialiser not have run (a build for another
    // loader).
    platform::TerminationSignals::block();
    // The live text engine is a module of its own, beside this executable:
    // where the captions were baked, none of its libraries is loaded.
    return app::runProgram(
        program::x11Program([] { return program::openTextModule(program::textModulePath()); }), argc, argv);
}
