// prechod: the story of Form1 in a window on X11.
#include "platform/linux/TerminationSignals.h"
#include "program/x11/TextModule.h"
#include "program/x11/X11Program.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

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

// The program's name as its one line of a failed start names it (the
// executable's file name), kept without allocating.
const char* g_module = "prechod";

// The one line of a start that ran out of memory, written without
// allocating any.
[[noreturn]] void outOfMemory()
{
    for (const char* part : {g_module, ": Out of memory\n"})
        (void)!write(STDERR_FILENO, part, std::strlen(part));
    _exit(1);
}

std::terminate_handler g_terminate = nullptr;

// Under a tight `ulimit -v` memory can run out before the C++ runtime can
// even make the exception that says so, and it terminates instead: that is
// the start's failure for want of memory too, not an abort.
[[noreturn]] void onTerminate()
{
    if (!std::current_exception()) {
        void* room = std::malloc(1024);
        if (!room)
            outOfMemory();
        std::free(room);
    }
    g_terminate();
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    // Already done before main; cheap to repeat, and it keeps the signals
    // blocked should the pre-initialiser not have run (a build for another
    // loader).
    platform::TerminationSignals::block();
    if (argc > 0 && argv[0] && *argv[0]) {
        const char* slash = std::strrchr(argv[0], '/');
        g_module = slash ? slash + 1 : argv[0];
    }
    g_terminate = std::set_terminate(onTerminate);
    try {
        // The live text engine is a module of its own, beside this
        // executable: where the captions were baked, none of its libraries
        // is loaded.
        return app::runProgram(
            program::x11Program([] { return program::openTextModule(program::textModulePath()); }), argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the program could say it itself.
        outOfMemory();
    }
}
