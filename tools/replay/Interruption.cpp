#include "tools/replay/Interruption.h"

#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace replay {

namespace {

volatile std::sig_atomic_t caught = 0;

void note(int signal)
{
    caught = signal;
}

} // namespace

void catchInterruptions()
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // An ignored signal (nohup) stays ignored.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = note;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

void throwIfInterrupted()
{
    if (caught)
        throw Interrupted(caught);
}

int caughtSignal()
{
    return caught;
}

void dieOf(int signal)
{
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);
}

} // namespace replay
