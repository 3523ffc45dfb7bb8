#pragma once

#include "app/Clock.h"
#include "platform/linux/RealClock.h"
#include "platform/linux/TerminationSignals.h"

#include <optional>

namespace platform {

// How a backend on Linux waits: one epoll over the descriptors the backend
// watches (the X connection, say), an absolute timerfd armed at the next
// deadline on the real clock, and the signalfd of the termination signals.
// It knows nothing of windows; a backend hands it what it watches.
//
// Make it before anything can start a thread: it blocks the termination
// signals (see TerminationSignals).
class Waiter {
public:
    // What ended a wait. More than one may be true.
    struct Wake {
        bool watched = false;     // a watched descriptor is readable
        bool other = false;       // the deadline, a signal, or an interruption
        bool interrupted = false; // a signal handler ran: nothing is known
    };

    // Throws base::Error (kind System) when the timer or the epoll cannot be
    // made.
    Waiter();
    ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    const app::Clock& clock() const { return m_clock; }

    // Adds a descriptor to wait on, or takes it away again; throws
    // base::Error (kind System) when it cannot be added.
    void watch(int fd);
    void unwatch(int fd);

    // Blocks until a watched descriptor is readable, a termination signal
    // has come, or the real clock reaches `deadline` (for ever without one).
    // Never spins: with nothing ready it sleeps in the kernel.
    Wake wait(std::optional<app::Time> deadline);

    // Whether a termination signal has come: looks at the signalfd each
    // time (for start-up, between its steps).
    bool terminationRequested() { return m_signals.received(); }
    // The same, for every pass of the loop: reads the signalfd only when
    // nothing has waited yet or a wait saw it ready.
    bool terminationSeen();

private:
    void arm(std::optional<app::Time> deadline);
    void closeDescriptors();

    TerminationSignals m_signals; // first: blocked before anything else is made
    RealClock m_clock;
    int m_timerFd = -1;
    int m_epollFd = -1;
    std::optional<app::Time> m_armed;
    bool m_signalsReady = true; // the signalfd may hold one: looked at on the first pass
};

} // namespace platform
