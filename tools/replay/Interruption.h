#pragma once

#include <exception>

namespace replay {

// SIGINT, SIGTERM or SIGHUP arrived while playing: thrown at the next
// check, so that the ordinary clean-up removes what was written.
class Interrupted : public std::exception {
public:
    explicit Interrupted(int signal)
        : m_signal(signal)
    {
    }
    int signal() const { return m_signal; }
    const char* what() const noexcept override { return "interrupted"; }

private:
    int m_signal;
};

// Notes those signals instead of dying of them. Install it before any
// output is opened: image::AtomicOutput's own handler then removes its
// temporary files and passes the signal on to this one.
void catchInterruptions();
// Throws Interrupted once one of the signals has arrived.
void throwIfInterrupted();
// The signal that arrived, or 0. A write that failed because a signal took
// its temporary file away is this signal's doing, not a failure.
int caughtSignal();
// Ends the process as the signal would have ended it.
[[noreturn]] void dieOf(int signal);

} // namespace replay
