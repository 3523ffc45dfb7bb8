#pragma once

#include <signal.h>

namespace platform {

// SIGTERM and SIGINT as events of the loop rather than interruptions: they
// are blocked in every thread from the start of the program (threads made
// later inherit the mask) and read from a signalfd, which the waiter watches
// beside the backend's descriptors and the timer, and which start-up looks at
// between its steps. SIGHUP and every other signal keep their defaults.
//
// `main` calls block() before anything else, so that a signal that comes
// while the program starts stays pending until the signalfd reads it. It
// stays blocked until exit: unblocking would let a signal that came late
// kill the process with its default action instead of the exit code 0 of a
// close.
class TerminationSignals {
public:
    // Blocks SIGTERM and SIGINT in the calling thread; the first call also
    // remembers the mask from before, for forked children. Cheap to repeat.
    static void block();

    // Blocks them (see block()) and opens the signalfd. Make one before
    // anything can start a thread (before SDL_Init).
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The descriptor to wait on; -1 when none could be made, in which case
    // the signals were left unblocked with their default actions.
    int fd() const { return m_fd; }

    // Whether one has come since the program started; takes what is pending
    // and stays true from then on.
    bool received();

private:
    int m_fd = -1;
    bool m_received = false;
};

} // namespace platform
