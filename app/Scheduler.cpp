/*
 * Keeps one entry per timer in an unsorted list that both queries scan in full, and takeDue hands
 * out one tick per call, so draining all that is due takes repeated calls.
 */
#include "app/Scheduler.h"

#include <algorithm>

namespace app {

void Scheduler::start(scene::TTimer& timer, Duration interval, Time now)
{
    stop(timer);
    // takeDue divides by the interval, so zero must not get into an entry.
    interval = std::max<Duration>(interval, 1);
    m_entries.push_back({&timer, now, interval, now + interval, m_sequence++});
}

void Scheduler::stop(const scene::TTimer& timer)
{
    std::erase_if(m_entries, [&timer](const Entry& e) { return e.timer == &timer; });
}

std::optional<Time> Scheduler::nextDue() const
{
    std::optional<Time> next;
    for (const Entry& e : m_entries) {
        if (!next || e.due < *next)
            next = e.due;
    }
    return next;
}

std::optional<Scheduler::Due> Scheduler::takeDue(Time now)
{
    Entry* best = nullptr;
    for (Entry& e : m_entries) {
        if (e.due > now)
            continue;
        if (!best || e.due < best->due || (e.due == best->due && e.order < best->order))
            best = &e;
    }
    if (!best)
        return std::nullopt;
    const Due taken{best->timer, best->due};
    // Every moment of the schedule up to `now` is this one tick; the next is
    // the first one after it.
    const Duration passed = now - best->start;
    // Start 0, interval 10, now 35: 35 / 10 + 1 = 4, so the next tick is at 40.
    best->due = best->start + (passed / best->interval + 1) * best->interval;
    return taken;
}

} // namespace app
