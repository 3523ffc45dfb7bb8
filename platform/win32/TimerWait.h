#pragma once

#include "app/Clock.h"
#include "platform/win32/QpcClock.h"

#include <memory>
#include <optional>
#include <type_traits>

namespace platform::win32 {

// The loop's one wait: a single waitable timer armed at the next deadline,
// waited on beside the thread's message queue, so that the thread sleeps
// until a message comes or the deadline is reached and never polls.
//
// The timer is a high-resolution one where the system has them (Windows 10
// 1803 and later, wine 8); elsewhere a plain one, with the system's timer
// period set to 1 ms for as long as the wait exists.
class TimerWait {
public:
    // Throws base::Error (kind System) when no timer can be made.
    explicit TimerWait(const QpcClock& clock);
    ~TimerWait();
    TimerWait(const TimerWait&) = delete;
    TimerWait& operator=(const TimerWait&) = delete;

    // Deadline: it was reached before the wait began; Timer: the thread
    // slept until the timer woke it at the deadline, with no message in the
    // queue; Message: a message is in the queue.
    enum class Wake { Deadline, Timer, Message };
    // Returns once a message is in the queue (also one that was there
    // already, seen or not) or the clock has reached `deadline`; without one
    // only for a message.
    Wake wait(std::optional<app::Time> deadline);

private:
    struct HandleCloser {
        void operator()(void* handle) const;
    };

    const QpcClock& m_clock;
    std::unique_ptr<void, HandleCloser> m_timer;
    bool m_periodSet = false;
};

} // namespace platform::win32
