#pragma once

#include "app/Clock.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace scene {
class TTimer;
}

namespace app {

// Periodic timers on a clock that is handed in, never read. A timer started
// at s with interval I falls due at s + I, s + 2I, ...; the earliest due
// tick goes first, ties in the order the timers were started; a timer has
// at most one outstanding tick, and missed ticks are not made up.
class Scheduler {
public:
    // Starts (or restarts) the timer's schedule at `now`.
    void start(scene::TTimer& timer, Duration interval, Time now);
    // Stops it; an outstanding tick is dropped.
    void stop(const scene::TTimer& timer);

    // The earliest due moment of any running timer.
    std::optional<Time> nextDue() const;

    struct Due {
        scene::TTimer* timer;
        Time at; // the moment at which the tick fell due
    };
    // The timer whose tick is to be handled at `now`, if any is due by
    // then; its next tick becomes the first moment of its schedule after `now`.
    std::optional<Due> takeDue(Time now);

private:
    struct Entry {
        scene::TTimer* timer;
        Time start;
        Duration interval;
        Time due;
        std::uint64_t order; // start sequence number: ties go to the earlier start
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_sequence = 0;
};

} // namespace app
