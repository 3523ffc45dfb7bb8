// prechod: the story of Form1 in a window on X11.
#include "platform/linux/TerminationSignals.h"
#include "program/X11Program.h"

int main(int argc, char** argv)
{
    // Before anything else runs: a SIGTERM or SIGINT from now on waits for
    // the signalfd and ends the program as a close does, whichever step of
    // start-up it comes in. (Before main, while the dynamic loader maps the
    // libraries, one still has its default action.)
    platform::TerminationSignals::block();
    return app::runProgram(program::x11Program(), argc, argv);
}
